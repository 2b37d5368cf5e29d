/* Runs a command and writes its peak resident memory to a file.
 *
 *     measure REPORT SECONDS COMMAND [ARGS...]
 *
 * The benchmark driver cannot take the peak from its own children: Linux
 * counts a child's memory from the fork on, so every child of a large
 * driver "uses" the driver's memory. Forked from this small process, the
 * command's peak is its own. After SECONDS (0: no limit) the command is
 * killed, and its peak up to then is still reported. REPORT gets one line:
 * "<exit code> <maxrss KiB> <1 if timed out, else 0>", the exit code being
 * 128 + N after signal N. The command inherits the standard streams, the
 * process group and the environment.
 */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static volatile sig_atomic_t timed_out = 0;
static pid_t child = 0;

static void on_alarm(int signum)
{
    (void)signum;
    timed_out = 1;
    kill(child, SIGKILL);
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: measure REPORT SECONDS COMMAND [ARGS...]\n");
        return 2;
    }
    const unsigned seconds = (unsigned)strtoul(argv[2], NULL, 10);
    pid_t pid = fork();
    if (pid < 0) {
        perror("measure: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        perror("measure: exec");
        _exit(127);
    }
    child = pid;
    signal(SIGALRM, on_alarm);
    alarm(seconds);
    int status = 0;
    struct rusage usage;
    pid_t waited;
    while ((waited = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR)
        continue;
    if (waited < 0) {
        perror("measure: wait4");
        return 2;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* report = fopen(argv[1], "w");
    if (report == NULL) {
        perror("measure: report");
        return 2;
    }
    fprintf(report, "%d %ld %d\n", code, usage.ru_maxrss, (int)timed_out);
    fclose(report);
    return code;
}

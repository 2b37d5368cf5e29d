/* Runs a command and writes its peak resident memory to a file.
 *
 *     measure REPORT COMMAND [ARGS...]
 *
 * The benchmark driver cannot take the peak from its own children: Linux
 * counts a child's memory from the fork on, so every child of a large
 * driver "uses" the driver's memory. Forked from this small process, the
 * command's peak is its own. REPORT gets one line: "<exit code> <maxrss KiB>",
 * the exit code being 128 + N after signal N. The command inherits the
 * standard streams, the process group and the environment.
 */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: measure REPORT COMMAND [ARGS...]\n");
        return 2;
    }
    pid_t pid = fork();
    if (pid < 0) {
        perror("measure: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        perror("measure: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("measure: wait4");
        return 2;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* report = fopen(argv[1], "w");
    if (report == NULL) {
        perror("measure: report");
        return 2;
    }
    fprintf(report, "%d %ld\n", code, usage.ru_maxrss);
    fclose(report);
    return code;
}

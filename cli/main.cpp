// The vorlith command-line tool: exit statuses and the messages of failures.
#include "cli/deferred_flint.hpp"
#include "cli/deliver_output.hpp"
#include "cli/exact_memory.hpp"
#include "io/input_error.hpp"
#include "cli/run_tool.hpp"
#include "cli/tool_options.hpp"

#include <exception>
#include <iostream>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/resource.h>
#endif

#ifndef VORLITH_VERSION
#define VORLITH_VERSION "unknown"
#endif

namespace {

// The solver frees and allocates blocks of megabytes at every step (the
// tables and candidate index of the rays). By default glibc hands the free
// top of the heap back to the system as soon as a few megabytes lie there,
// and the next step faults the pages in again, zeroed one by one: on the
// hull of 200 random points in 7-D a third of the run went to that. Up to
// 256 MB free at the top stay, and blocks below 4 MB come from the heap;
// larger ones are mapped on their own as before, which keeps the peak of the
// large exact runs where it was (c30-15, cp7). Nothing is reserved ahead, so
// a run under a low address-space limit fits as before.
//
// Under such a limit (ulimit -v) the worker threads' own heaps are the
// trouble: glibc reserves 64 MB of address space for each, and once that
// fails every allocation of a thread is mapped and unmapped on its own. The
// hull of 1,500 points with --values under 200 MB then spent a minute in the
// kernel before running out, where one heap shared by all threads finishes
// in a second. So with a finite limit the threads share the main heap.
void keep_freed_heap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    rlimit address_space{};
    if (getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vorlith::cli;
    keep_freed_heap();
    end_cleanly_when_exact_memory_runs_out();
    try {
        const tool_options options = parse_command_line(argc, argv);
        if (options.help) {
            std::cout << help_text() << std::flush;
            return std::cout ? 0 : 1;
        }
        if (options.version) {
            std::cout << "vorlith " VORLITH_VERSION "\n" << std::flush;
            return std::cout ? 0 : 1;
        }
        // FLINT loads while the input is read.
        const flint_loading loading;
        return run_tool(options);
    } catch (const usage_error& error) {
        std::cerr << "vorlith: " << error.what()
                  << "\nTry 'vorlith --help' for more information.\n";
        return 2;
    } catch (const open_error& error) {
        std::cerr << "vorlith: " << error.what() << '\n';
        return 2;
    } catch (const vorlith::io::input_error& error) {
        std::cerr << error.what() << '\n';
        return 2;
    } catch (const output_error& error) {
        std::cerr << "vorlith: " << error.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "vorlith: out of memory\n";
        return 3;
    } catch (const std::length_error&) {
        std::cerr << "vorlith: out of memory (the problem is too large)\n";
        return 3;
    } catch (const std::exception& error) {
        std::cerr << "vorlith: " << error.what() << '\n';
        return 1;
    }
}

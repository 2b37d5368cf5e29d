// The vorlith command-line tool: exit statuses and the messages of failures.
#include "cli/deliver_output.hpp"
#include "cli/exact_memory.hpp"
#include "io/input_error.hpp"
#include "cli/run_tool.hpp"
#include "cli/tool_options.hpp"

#include <exception>
#include <iostream>
#include <new>

#ifndef VORLITH_VERSION
#define VORLITH_VERSION "unknown"
#endif

int main(int argc, char** argv)
{
    using namespace vorlith::cli;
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

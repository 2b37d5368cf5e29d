// Any bytes given to the problem readers give either a problem that holds
// together and reads back the same when written out, or an input_error whose
// text names the source and a line of the input and is printable.
#include "io/format_number.hpp"
#include "io/input_error.hpp"
#include "io/read_problem.hpp"
#include "fuzz/fuzz_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace vorlith::io;

const std::string source = "fuzz-input";

struct outcome {
    bool ok = false;
    problem parsed;
    std::string error;
};

outcome read(std::string_view text, format_choice choice)
{
    outcome result;
    try {
        result.parsed = read_problem(text, source, choice);
        result.ok = true;
    } catch (const input_error& error) {
        result.error = error.what();
        const std::string prefix = source + ":" + std::to_string(error.line()) + ": ";
        FUZZ_CHECK(result.error == prefix + error.message(), result.error.c_str());
        FUZZ_CHECK(!error.message().empty(), result.error.c_str());
        const std::size_t lines =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(error.line() <= lines, result.error.c_str());
        // Bytes of the input reach a message only escaped, so it is safe on a terminal.
        for (char c : error.message())
            FUZZ_CHECK(c >= 0x20 && c < 0x7f, result.error.c_str());
    }
    return result;
}

void check_consistent(const problem& p, format_choice choice)
{
    FUZZ_CHECK(p.entries.size() == p.nrows * p.ncols, "");
    FUZZ_CHECK(p.exact.size() == p.entries.size(), "");
    // An entry's double is infinite only beyond the range, which the problem records.
    for (double x : p.entries)
        FUZZ_CHECK(std::isfinite(x) || !p.double_error.empty(), "");
    FUZZ_CHECK(std::is_sorted(p.linearity.begin(), p.linearity.end()), "");
    FUZZ_CHECK(std::adjacent_find(p.linearity.begin(), p.linearity.end()) == p.linearity.end(), "");
    for (std::size_t row : p.linearity)
        FUZZ_CHECK(row < p.nrows, "");
    if (choice == format_choice::hrep)
        FUZZ_CHECK(p.kind == representation::h, "");
    if (choice == format_choice::vrep)
        FUZZ_CHECK(p.kind == representation::v, "");
    if (choice == format_choice::plain)
        FUZZ_CHECK(p.kind == representation::plain, "");
    if (p.kind == representation::plain) {
        FUZZ_CHECK(p.linearity.empty() && !p.nonnegative, "");
        FUZZ_CHECK(p.nrows != 0 || p.ncols == 0, "an empty plain matrix has no column count");
    } else {
        FUZZ_CHECK(p.ncols >= 1, "");
        FUZZ_CHECK(!p.nonnegative || p.kind == representation::h, "");
    }
}

// The problem in the file format it was read from, with its exact entries in
// the writers' number format.
std::string write_back(const problem& p)
{
    std::ostringstream out;
    if (p.kind != representation::plain) {
        out << representation_keyword(p.kind) << '\n';
        if (!p.linearity.empty()) {
            out << "linearity " << p.linearity.size();
            for (std::size_t row : p.linearity)
                out << ' ' << row + 1;
            out << '\n';
        }
        out << "begin\n" << p.nrows << ' ' << p.ncols << " rational\n";
    }
    for (std::size_t i = 0; i < p.nrows; ++i) {
        for (std::size_t j = 0; j < p.ncols; ++j)
            out << (j == 0 ? "" : " ") << format_number(p.exact_at(i, j));
        out << '\n';
    }
    if (p.kind != representation::plain) {
        out << "end\n";
        if (p.nonnegative)
            out << "nonnegative\n";
    }
    return out.str();
}

void check_round_trip(const problem& p)
{
    if (p.kind == representation::plain && p.nrows == 0)
        return;
    const std::string text = write_back(p);
    const format_choice choice = p.kind == representation::h   ? format_choice::hrep
                                 : p.kind == representation::v ? format_choice::vrep
                                                               : format_choice::plain;
    const outcome again = read(text, choice);
    FUZZ_CHECK(again.ok, again.error.c_str());
    const problem& q = again.parsed;
    FUZZ_CHECK(q.kind == p.kind && q.nrows == p.nrows && q.ncols == p.ncols, text.c_str());
    FUZZ_CHECK(q.exact == p.exact, text.c_str());
    FUZZ_CHECK(q.entries == p.entries, text.c_str());
    FUZZ_CHECK(q.linearity == p.linearity && q.nonnegative == p.nonnegative, text.c_str());
    // Detection must find the same representation in what the writers produce.
    const outcome detected = read(text, format_choice::detect);
    FUZZ_CHECK(detected.ok && detected.parsed.kind == p.kind, text.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (format_choice choice :
         {format_choice::detect, format_choice::hrep, format_choice::vrep, format_choice::plain}) {
        const outcome first = read(text, choice);
        if (first.ok) {
            check_consistent(first.parsed, choice);
            check_round_trip(first.parsed);
        }
        if (choice == format_choice::detect) {
            // The stream overload reads the same bytes the same way.
            std::istringstream in{std::string(text)};
            outcome streamed;
            try {
                streamed.parsed = read_problem(in, source, choice);
                streamed.ok = true;
            } catch (const input_error& error) {
                streamed.error = error.what();
            }
            FUZZ_CHECK(streamed.ok == first.ok && streamed.error == first.error, "");
            if (first.ok)
                FUZZ_CHECK(streamed.parsed.exact == first.parsed.exact, "");
        }
    }
    return 0;
}

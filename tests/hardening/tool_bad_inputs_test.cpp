// The command-line tool on bad input files, bad options and outputs it cannot
// write: each case must end with its exit status and message, print nothing
// on standard output and leave its folder exactly as it was, with no partial
// or temporary file and every existing file unchanged.
#include "tests/hardening/child_process.hpp"
#include "tests/hardening/cube_problem.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using hardening::child_request;
using hardening::child_result;
using hardening::folder_contents;
using hardening::scratch_folder;

// Marks an entry of a case's files that is a folder rather than a file.
const std::string folder = "(folder)";

// Runs the tool once for each row of a table and checks how the run fails. tool_cases() builds the
// rows. For each one, lay_out() fills a fresh scratch folder, folder_contents() takes a snapshot
// of it, and run_tool() starts the tool inside it. The test then compares exit status, messages,
// standard output and a second snapshot with what the row expects. The first snapshot has to fall
// between lay_out() and run_tool(), or the set-up itself would count as a change. A second test
// sends a valid problem through the same helpers.
struct tool_case {
    // Takes the fields that each row must give; the optional settings keep their defaults until
    // one of the setters below changes them. It has to stay non-explicit, because the plain rows
    // in tool_cases() are bare braced lists that convert to a tool_case.
    tool_case(const char* name_, std::vector<std::pair<std::string, std::string>> files_,
              std::vector<std::string> args_, int exit_code_, std::string message_)
        : name(name_), files(std::move(files_)), args(std::move(args_)), exit_code(exit_code_),
          message(std::move(message_))
    {
    }
    // Like the other setters, returns the object itself, so that a call can be chained onto a row
    // in the table. Such a row must be written tool_case{...}, since a bare braced list has no
    // members to call. The reference points to a temporary, which lives until the row has been
    // copied into the list.
    tool_case& limit_file_size(rlim_t bytes)
    {
        // With 16, the cube's answer cannot fit: the keyword V-representation alone takes 16
        // bytes, and the rows come on top.
        file_size = bytes;
        return *this;
    }
    // Redirects standard output for this case only; run_tool() hands the path on to the child
    // request.
    tool_case& send_stdout_to(std::string path)
    {
        stdout_path = std::move(path);
        return *this;
    }
    // The folder must also stand in the case's files: lay_out() creates it from there and only
    // afterwards takes the write permission away.
    tool_case& make_read_only(std::string folder_name)
    {
        read_only = std::move(folder_name);
        return *this;
    }
    // Appends, so a case can have several links. With hard true the target must be one of the
    // case's files, because a hard link can only be made to a file that exists.
    tool_case& add_link(std::string link_name, std::string target, bool hard)
    {
        links.push_back({std::move(link_name), std::move(target), hard});
        return *this;
    }

    // A second name for a file, used to check that the tool recognises its input under another
    // name.
    struct link {
        // The path of the new link, relative to the scratch folder.
        std::string name;
        // For a hard link, a path relative to the scratch folder. For a symbolic link, the text
        // stored in the link, which the system resolves from the folder that holds the link. For
        // links at the top of the scratch folder the two mean the same.
        std::string target;
        bool hard;
    };

    // Only a pointer is kept, so it must outlive the case; the table passes string literals. It
    // labels the failures of this case.
    const char* name;
    // Pairs of name and contents, created in this order, so a folder has to come before anything
    // placed in it. A file whose text is exactly the folder marker cannot be described.
    std::vector<std::pair<std::string, std::string>> files;
    // The arguments after the tool's own path, one string each. An empty string remains an
    // argument of its own, which the cases with an empty tolerance and an empty output name rely
    // on.
    std::vector<std::string> args;
    // In the table, 2 stands for input or options that the tool refuses, including an output that
    // is one of its inputs, and 1 for an output that could not be written.
    int exit_code;
    // A part of the expected error text, not the whole of it. Rows shorten it where the full line
    // would be unwieldy, such as one that quotes a number of 401 digits.
    std::string message;
    // Largest file the tool may write, in bytes; the default sets no limit.
    rlim_t file_size = RLIM_INFINITY;
    std::string stdout_path;
    std::string read_only;  ///< a folder without write permission, which does not stop root
    // Created after the files, since hard links need their targets.
    std::vector<link> links;
};

// The cube with x, y and z from -1 to 1: a row "1 1 0 0" means 1 + x >= 0, and "1 -1 0 0" means 1
// - x >= 0. It is a valid problem, so in the cases that use it the failure must come from the
// options or the output, not from the input.
const std::string cube_ine = "H-representation\nbegin\n6 4 integer\n1 1 0 0\n1 0 1 0\n1 0 0 1\n"
                             "1 -1 0 0\n1 0 -1 0\n1 0 0 -1\nend\n";
// Contents of an output file that exists before the run. If a failed run truncates or replaces the
// file, the comparison of snapshots shows it.
const std::string old_output = "old output\n";

std::string h_rows(const std::string& size_line, const std::string& rows)
{
    return "H-representation\nbegin\n" + size_line + "\n" + rows + "end\n";
}

// Builds text from single byte values. A string literal would not do, as its conversion to
// std::string stops at the first NUL. The elements are unsigned char so that values such as 0xff
// can be listed without a narrowing error.
std::string bytes(std::initializer_list<unsigned char> list)
{
    // The length comes from the list, so NUL bytes are kept, also at the end.
    return std::string(list.begin(), list.end());
}

// Builds the table afresh on each call. The rows do not depend on one another, as each runs in its
// own folder; a new row needs only a name, its files, the arguments, the exit status and a piece
// of the message. Line numbers in the messages count from 1 in the file as written, so changing a
// row's text can also change its expected message.
std::vector<tool_case> tool_cases()
{
    // Used after a leading 1, which makes 10^400, a number of 401 digits. The largest double is
    // about 1.8e308, so even a third of it is out of range.
    const std::string digits400(400, '0');
    // One digit more than the 10000 that the message names. The digit sum is 70007, no multiple of
    // 3, so the fraction over 3 is already in lowest terms and cannot get shorter by reduction.
    const std::string digits10001(10001, '7');
    return {
        // Structure of a representation.
        {"keyword without begin",
         {{"f.ine", "H-representation\n1 2 3\n"}},
         {"f.ine"},
         2,
         "f.ine:2: missing 'begin'"},
        {"no size line",
         {{"f.ine", "H-representation\nbegin\n"}},
         {"f.ine"},
         2,
         "f.ine:2: missing the size line 'ROWS COLUMNS TYPE' after 'begin'"},
        {"truncated inside a row",
         {{"f.ine", "H-representation\nbegin\n2 2 integer\n1 1\n1"}},
         {"f.ine"},
         2,
         "f.ine:5: missing 'end'"},
        {"truncated before end",
         {{"f.ine", "H-representation\nbegin\n2 2 integer\n1 1\n0 1\n"}},
         {"f.ine"},
         2,
         "f.ine:5: missing 'end'"},
        {"fewer rows than declared",
         {{"f.ine", h_rows("2 2 integer", "1 1\n")}},
         {"f.ine"},
         2,
         "f.ine:5: found 1 rows, but the size line (line 3) says 2"},
        {"more rows than declared",
         {{"f.ine", h_rows("1 2 integer", "1 1\n1 2\n")}},
         {"f.ine"},
         2,
         "f.ine:5: more rows than the 1 of the size line (line 3)"},
        {"short row",
         {{"f.ine", h_rows("2 3 integer", "1 2\n3 4 5\n")}},
         {"f.ine"},
         2,
         "f.ine:4: row 1 has 2 numbers, expected 3"},
        {"long row",
         {{"f.ine", h_rows("1 2 integer", "1 1 1\n")}},
         {"f.ine"},
         2,
         "f.ine:4: row 1 has 3 numbers, expected 2"},
        {"unknown number type",
         {{"f.ine", h_rows("1 2 float", "1 1\n")}},
         {"f.ine"},
         2,
         "f.ine:3: unknown number type 'float' (expected integer, rational or real)"},
        {"negative row count",
         {{"f.ine", h_rows("-1 2 integer", "")}},
         {"f.ine"},
         2,
         "f.ine:3: bad row count '-1'"},
        {"no columns",
         {{"f.ine", h_rows("1 0 integer", "")}},
         {"f.ine"},
         2,
         "f.ine:3: the column count must be at least 1"},
        {"too many columns",
         {{"f.ine", h_rows("1 100001 integer", "")}},
         {"f.ine"},
         2,
         "f.ine:3: more than 100000 columns"},
        {"linearity row out of range",
         {{"f.ine", "H-representation\nlinearity 1 7\nbegin\n1 2 integer\n1 1\nend\n"}},
         {"f.ine"},
         2,
         "f.ine:2: linearity row 7 is out of range 1..1"},
        {"linearity count disagrees",
         {{"f.ine", "H-representation\nlinearity 2 1\nbegin\n1 2 integer\n1 1\nend\n"}},
         {"f.ine"},
         2,
         "f.ine:2: linearity says 2 rows but lists 1"},
        {"two representation keywords",
         {{"f.ine", "H-representation\nV-representation\nbegin\n"}},
         {"f.ine"},
         2,
         "f.ine:2: V-representation after H-representation on line 1"},
        {"representation keyword in another case",
         {{"f.ext", "V-Representation\nbegin\n1 3 integer\n1 0 0\nend\n"}},
         {"f.ext"},
         2,
         "f.ext:1: 'V-Representation' is not a keyword; write 'V-representation'"},
        {"representation keyword in small letters",
         {{"f.ext", "square\nv-representation\nbegin\n1 3 integer\n1 0 0\nend\n"}},
         {"f.ext"},
         2,
         "f.ext:2: 'v-representation' is not a keyword; write 'V-representation'"},
        {"linearity in capitals",
         {{"f.ine", "H-representation\nLINEARITY 1 1\nbegin\n1 2 integer\n1 1\nend\n"}},
         {"f.ine"},
         2,
         "f.ine:2: 'LINEARITY' is not a keyword; write 'linearity'"},
        {"decimal in an integer file",
         {{"f.ine", h_rows("2 2 integer", "1 0\n1.5 -1\n")}},
         {"f.ine"},
         2,
         "f.ine:5: '1.5' is not an integer, but the size line (line 3) says integer"},
        {"integer-valued decimal in an integer file",
         {{"f.ine", h_rows("1 2 integer", "2.0 -1\n")}},
         {"f.ine"},
         2,
         "f.ine:4: '2.0' is not an integer"},
        {"ragged plain matrix",
         {{"f.txt", "1 2\n1 2 3\n"}},
         {"f.txt"},
         2,
         "f.txt:2: row 2 has 3 numbers, expected 2 as on line 1"},
        {"empty file",
         {{"f.txt", ""}},
         {"f.txt"},
         2,
         "f.txt:1: no rows: the number of unknowns is not known"},
        {"only comments",
         {{"f.txt", "\n# nothing\n* at all\n"}},
         {"f.txt"},
         2,
         "f.txt:1: no rows: the number of unknowns is not known"},

        // Numbers.
        // Numbers beyond the range of double are exact numbers all the same;
        // only the double arithmetic cannot take them.
        {"beyond the range of double",
         {{"f.ine", h_rows("1 2 real", "1 1e400\n")}},
         {"--double", "f.ine"},
         2,
         "f.ine:4: number '1e400' is beyond the range of double"},
        {"below minus the range of double",
         {{"f.txt", "1 -1e400\n"}},
         {"--double", "f.txt"},
         2,
         "f.txt:1: number '-1e400' is beyond the range of double"},
        {"integer of 401 digits",
         {{"f.txt", "1 1" + digits400 + "\n"}},
         {"--double", "f.txt"},
         2,
         "is beyond the range of double"},
        {"fraction beyond the range",
         {{"f.txt", "1 1" + digits400 + "/3\n"}},
         {"--double", "f.txt"},
         2,
         "is beyond the range of double"},
        {"equations beyond the range",
         {{"a.txt", "1 0\n"}, {"e.txt", "1 1e309\n"}},
         {"--double", "--eqs", "e.txt", "a.txt"},
         2,
         "e.txt:1: number '1e309' is beyond the range of double"},
        {"fraction of too many digits",
         {{"f.txt", "1 " + digits10001 + "/3\n"}},
         {"f.txt"},
         2,
         "has more than 10000 digits"},
        {"exponent of too many digits",
         {{"f.txt", "1 1e10001\n"}},
         {"f.txt"},
         2,
         "f.txt:1: number '1e10001' has more than 10000 digits"},
        {"huge exponent",
         {{"f.txt", "1 1e-99999999999999999999\n"}},
         {"f.txt"},
         2,
         "has more than 10000 digits"},
        {"zero denominator",
         {{"f.ine", h_rows("1 2 rational", "1 1/0\n")}},
         {"f.ine"},
         2,
         "f.ine:4: zero denominator in '1/0'"},
        {"nan entry",
         {{"f.txt", "1 nan\n"}},
         {"f.txt"},
         2,
         "f.txt:1: entry 'nan' is not a finite number"},
        {"infinite entry",
         {{"f.txt", "1 -Infinity\n"}},
         {"f.txt"},
         2,
         "f.txt:1: entry '-Infinity' is not a finite number"},
        {"hexadecimal entry", {{"f.txt", "1 0x10\n"}}, {"f.txt"}, 2, "f.txt:1: bad number '0x10'"},
        {"decimal comma", {{"f.txt", "1 1,5\n"}}, {"f.txt"}, 2, "f.txt:1: bad number '1,5'"},
        {"two signs", {{"f.txt", "1 --1\n"}}, {"f.txt"}, 2, "f.txt:1: bad number '--1'"},

        // Bytes that are no text.
        {"binary garbage",
         {{"f.bin", bytes({0x7f, 'E', 'L', 'F', 0x02, 0x01, 0x00, 0xff, 0x10, '\n', 0x80, 0x81})}},
         {"f.bin"},
         2,
         "f.bin:1: bad number '\\x7fELF\\x02\\x01\\x00\\xff\\x10'"},
        {"text in UTF-16",
         {{"f.ine", bytes({0xff, 0xfe, 'H', 0, '-', 0, '\n', 0})}},
         {"f.ine"},
         2,
         "f.ine:1: bad number '\\xff\\xfeH\\x00-\\x00'"},
        {"NUL inside a row",
         {{"f.ine", h_rows("1 2 integer", bytes({'1', ' ', 0, '\n'}))}},
         {"f.ine"},
         2,
         "f.ine:4: bad number '\\x00'"},

        // Input files that cannot be read.
        {"missing input",
         {},
         {"absent.ine"},
         2,
         "vorlith: cannot open 'absent.ine': No such file or directory"},
        {"folder as input", {{"sub", folder}}, {"sub"}, 2, "'sub'"},
        {"missing equations file",
         {{"a.txt", "1 0\n0 1\n"}},
         {"--eqs", "absent.txt", "a.txt"},
         2,
         "vorlith: cannot open 'absent.txt': No such file or directory"},
        {"equations of other width",
         {{"a.txt", "1 0\n0 1\n"}, {"e.txt", "1 2 3\n"}},
         {"--eqs", "e.txt", "a.txt"},
         2,
         "e.txt:1: the equations have 3 columns, the inequalities 2"},

        // Options.
        {"NaN tolerance",
         {{"f.ine", cube_ine}},
         {"--eps", "nan", "f.ine"},
         2,
         "vorlith: --eps needs a number >= 0 and below 1, not 'nan'"},
        {"negative tolerance",
         {{"f.ine", cube_ine}},
         {"--eps", "-1e-9", "f.ine"},
         2,
         "vorlith: --eps needs a number >= 0 and below 1, not '-1e-9'"},
        {"infinite tolerance",
         {{"f.ine", cube_ine}},
         {"--eps", "inf", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not 'inf'"},
        {"tolerance beyond double",
         {{"f.ine", cube_ine}},
         {"--eps", "1e400", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not '1e400'"},
        {"empty tolerance",
         {{"f.ine", cube_ine}},
         {"--eps", "", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not ''"},
        {"tolerance of one",
         {{"f.ine", cube_ine}},
         {"--eps", "1", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not '1'"},
        {"tolerance above one",
         {{"f.ine", cube_ine}},
         {"--eps", "0.5e1", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not '0.5e1'"},
        {"tolerance with a tail",
         {{"f.ine", cube_ine}},
         {"--eps", "1e-8x", "f.ine"},
         2,
         "--eps needs a number >= 0 and below 1, not '1e-8x'"},
        {"no threads",
         {{"f.ine", cube_ine}},
         {"--threads", "0", "f.ine"},
         2,
         "--threads needs a whole number from 1 to 4096, not '0'"},
        {"threads beyond int",
         {{"f.ine", cube_ine}},
         {"--threads", "99999999999", "f.ine"},
         2,
         "--threads needs a whole number from 1 to 4096, not '99999999999'"},
        {"unknown format",
         {{"f.ine", cube_ine}},
         {"--format", "xml", "f.ine"},
         2,
         "--format needs cdd, plain or json, not 'xml'"},
        {"unknown option",
         {{"f.ine", cube_ine}},
         {"--bogus", "f.ine"},
         2,
         "vorlith: unknown option '--bogus'"},
        {"two orders",
         {{"f.ine", cube_ine}},
         {"--lexmin", "--maxpairs", "f.ine"},
         2,
         "choose one processing order, not --lexmin and --maxpairs"},
        {"two arithmetics",
         {{"f.ine", cube_ine}},
         {"--exact", "--arithmetic", "double", "f.ine"},
         2,
         "choose one arithmetic, not both exact and double"},
        {"unknown arithmetic",
         {{"f.ine", cube_ine}},
         {"--arithmetic", "float", "f.ine"},
         2,
         "--arithmetic needs exact or double, not 'float'"},
        {"cdd output of a plain matrix",
         {{"a.txt", "1 0\n0 1\n"}},
         {"--format", "cdd", "a.txt"},
         2,
         "--format cdd needs an H- or V-representation"},
        {"two inputs",
         {{"f.ine", cube_ine}},
         {"f.ine", "f.ine"},
         2,
         "one input FILE only; 'f.ine' is one more"},
        {"empty output name",
         {{"f.ine", cube_ine}},
         {"-o", "", "f.ine"},
         2,
         "-o needs a file name"},

        // Outputs that cannot be written.
        {"output into a missing folder",
         {{"f.ine", cube_ine}},
         {"-o", "missing/out.ext", "f.ine"},
         1,
         "vorlith: cannot write 'missing/out.ext': No such file or directory"},
        {"output below a file",
         {{"f.ine", cube_ine}},
         {"-o", "f.ine/out.ext", "f.ine"},
         1,
         "vorlith: cannot write 'f.ine/out.ext': Not a directory"},
        {"output onto a folder",
         {{"f.ine", cube_ine}, {"sub", folder}},
         {"-o", "sub", "f.ine"},
         1,
         "vorlith: cannot write 'sub': "},
        {"output name ends in a slash",
         {{"f.ine", cube_ine}, {"sub", folder}},
         {"-o", "sub/", "f.ine"},
         1,
         "vorlith: cannot write 'sub/': "},
        tool_case{"output beyond the file size limit",
                  {{"f.ine", cube_ine}, {"out.ext", old_output}},
                  {"-o", "out.ext", "f.ine"},
                  1,
                  "vorlith: cannot write 'out.ext': File too large"}
            .limit_file_size(16),
        // The rows are made as they are written: the first 64 KiB of the
        // 110 KB of vertices reach the new file before the write fails.
        tool_case{"output cut off by the file size limit after its first block",
                  {{"f.ine", hardening::cube_rows(12, true)}, {"out.ext", old_output}},
                  {"--threads", "4", "-o", "out.ext", "f.ine"},
                  1,
                  "vorlith: cannot write 'out.ext': File too large"}
            .limit_file_size(100000),
        tool_case{"output in doubles cut off after its first block",
                  {{"f.ine", hardening::cube_rows(12, true)}, {"out.ext", old_output}},
                  {"--double", "--values", "-o", "out.ext", "f.ine"},
                  1,
                  "vorlith: cannot write 'out.ext': File too large"}
            .limit_file_size(100000),
        {"output onto a full device",
         {{"f.ine", cube_ine}},
         {"-o", "/dev/full", "f.ine"},
         1,
         "vorlith: cannot write '/dev/full': No space left on device"},
        tool_case{"full standard output",
                  {{"f.ine", cube_ine}},
                  {"f.ine"},
                  1,
                  "vorlith: cannot write standard output: No space left on device"}
            .send_stdout_to("/dev/full"),
        {"output onto the input",
         {{"f.ine", cube_ine}},
         {"-o", "f.ine", "f.ine"},
         2,
         "vorlith: -o 'f.ine' is the input file 'f.ine'; write the output to another file"},
        {"output onto the input by another path",
         {{"f.ine", cube_ine}, {"sub", folder}},
         {"-o", "sub/../f.ine", "./f.ine"},
         2,
         "vorlith: -o 'sub/../f.ine' is the input file './f.ine'"},
        tool_case{"output onto a symbolic link to the input",
                  {{"f.ine", cube_ine}},
                  {"-o", "link.ine", "f.ine"},
                  2,
                  "-o 'link.ine' is the input file 'f.ine'"}
            .add_link("link.ine", "f.ine", false),
        tool_case{"output onto a hard link of the input",
                  {{"f.ine", cube_ine}},
                  {"-o", "f.ine", "other.ine"},
                  2,
                  "-o 'f.ine' is the input file 'other.ine'"}
            .add_link("other.ine", "f.ine", true),
        {"output onto the equations",
         {{"a.txt", "1 0\n0 1\n"}, {"e.txt", "1 1\n"}},
         {"--eqs", "e.txt", "-o", "e.txt", "a.txt"},
         2,
         "-o 'e.txt' is the input file 'e.txt'"},
        {"malformed input keeps the old output",
         {{"f.ine", "H-representation\n"}, {"out.ext", old_output}},
         {"-o", "out.ext", "f.ine"},
         2,
         "f.ine:1: missing 'begin'"},
        tool_case{"output into a read-only folder",
                  {{"f.ine", cube_ine}, {"ro", folder}},
                  {"-o", "ro/out.ext", "f.ine"},
                  1,
                  "vorlith: cannot write 'ro/out.ext': Permission denied"}
            .make_read_only("ro"),
    };
}

// Whether the text holds nothing but ASCII from space to '~' and newlines. A tab or carriage
// return counts as raw too, so a message that quotes such bytes from an input must write them in
// escaped form, like \xff.
bool printable(const std::string& text)
{
    // Bytes from 0x80 up fail whether char is signed or not: 0xff is either -1, below 0x20, or
    // 255, above 0x7e.
    for (char c : text)
        if (!((c >= 0x20 && c < 0x7f) || c == '\n'))
            return false;
    // Empty text passes as well; that a message is there at all is checked separately.
    return true;
}

// Creates what a case describes, in the order files, links, permissions, where each step relies on
// the one before. The filesystem calls used here throw on an error, so a broken set-up does not go
// on to run the tool.
void lay_out(const hardening::scratch_folder& work, const tool_case& c)
{
    // Goes through the list in order and makes no parent folders by itself.
    for (const auto& [name, contents] : c.files) {
        if (contents == folder)
            std::filesystem::create_directory(work.path() / name);
        else
            hardening::write_text(work.path() / name, contents);
    }
    // The two kinds treat the target differently: a hard link needs the full path of an existing
    // file, while a symbolic link stores the target as given.
    for (const tool_case::link& l : c.links) {
        if (l.hard)
            std::filesystem::create_hard_link(work.path() / l.target, work.path() / l.name);
        else
            std::filesystem::create_symlink(l.target, work.path() / l.name);
    }
    // Comes last, because nothing more can be created in the folder once its write bit is gone.
    // Only that bit is removed; the folder can still be listed for the snapshots.
    if (!c.read_only.empty())
        std::filesystem::permissions(work.path() / c.read_only, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
}

// Runs the tool in the scratch folder and returns its exit status, signal and output. Without a
// case, the file size and standard output settings stay at the defaults of child_request.
child_result run_tool(const scratch_folder& work, const std::vector<std::string>& args,
                      const tool_case* c = nullptr)
{
    child_request request;
    // The program itself comes first, and the case's arguments follow it.
    request.args = {VORLITH_TOOL_PATH};
    request.args.insert(request.args.end(), args.begin(), args.end());
    // Lets the arguments be bare names such as f.ine, which the tool repeats in its messages; the
    // expected texts can then do without the scratch folder's path.
    request.working_dir = work.path();
    // Only these two settings belong to the process; files, links and permissions are already in
    // place from lay_out().
    if (c != nullptr) {
        request.file_size = c->file_size;
        request.stdout_path = c->stdout_path;
    }
    return hardening::run_child(request);
}

// The checks are EXPECT rather than ASSERT, so a failing case does not keep the later ones from
// running.
TEST(ToolBadInputs, EachFailsWithItsMessageAndLeavesNoOutput)
{
    // The loop keeps the returned vector alive until it ends, so the reference c stays valid
    // throughout.
    for (const tool_case& c : tool_cases()) {
        // Adds the case's name to each failure reported in this pass, as the checks are shared by
        // the whole table.
        SCOPED_TRACE(c.name);
        // As root the write into the read-only folder would succeed and the expected failure would
        // not occur, so the case is left out.
        if (!c.read_only.empty() && ::geteuid() == 0)
            continue;  // permissions do not stop root
        // A new folder for each case: many use the same names, such as f.ine and out.ext, and
        // leftovers would spoil the next snapshot.
        const scratch_folder work;
        lay_out(work, c);
        // Taken after the set-up, so that it includes the case's own files and any old output.
        const auto before = folder_contents(work.path());
        const child_result result = run_tool(work, c.args, &c);
        // Matters most for the cases with a file size limit: writing past it raises SIGXFSZ, which
        // by default ends the process before it can report anything.
        EXPECT_EQ(result.signal, 0) << "ended by a signal";
        EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
        // Searches for the text anywhere in the error output, so lines or words around it do not
        // matter.
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in\n"
            << result.err;
        // The binary inputs are the reason for this check: their bytes are quoted in the messages
        // and would otherwise reach the terminal.
        EXPECT_TRUE(printable(result.err)) << "raw bytes in the message:\n" << result.err;
        EXPECT_EQ(result.out, "") << "output on a failed run";
        // Compares the whole folder, which catches a leftover under whatever name as well as a
        // change to an input or old output.
        EXPECT_EQ(folder_contents(work.path()), before)
            << "a failed run changed its folder: partial output or a temporary file";
    }
}

// The harness itself: a good run in the same set-up writes its output and nothing else.
TEST(ToolBadInputs, GoodRunWritesOnlyItsOutput)
{
    // The same folder, file names and helper as in the failing cases, so that their failures
    // cannot simply come from a set-up in which the tool does not work.
    const scratch_folder work;
    hardening::write_text(work.path() / "f.ine", cube_ine);
    hardening::write_text(work.path() / "out.ext", old_output);
    // No case is passed, so there is no file size limit or redirection from the table.
    const child_result result = run_tool(work, {"-q", "-o", "out.ext", "f.ine"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // With -q a successful run must leave standard error empty.
    EXPECT_EQ(result.err, "");
    const auto after = folder_contents(work.path());
    // The input and the output; a temporary file left behind would make it three. ASSERT stops
    // here on a mismatch, before the look-up below.
    ASSERT_EQ(after.size(), 2u);
    // The old text does not contain this keyword, so finding it shows that the file was replaced
    // by the answer.
    EXPECT_NE(after.at("out.ext").find("V-representation"), std::string::npos);
}

}  // namespace

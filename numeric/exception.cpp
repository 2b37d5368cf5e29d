// The error classes' texts and the failure sequence of an assertion site.
#include "numeric/exception.hpp"

#include "numeric/assert.hpp"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace Moravex {
namespace {

// The run-time type name, demangled where the compiler's ABI allows it,
// so that the report reads "Moravex::assert_failed".
std::string readable_type_name(const std::type_info& type)
{
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, or null on failure, hence free as the deleter;
    // the returned std::string copies the text before the buffer goes.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        return demangled.get();
#endif
    return type.name();
}

}  // namespace

void exception::add_information(const std::string& text) { information.push_back(text); }

void exception::add_location(const std::string& source, unsigned line,
                             const std::string& description)
{
    std::ostringstream item;
    item << "Location:"
         << "\n\tSource: " << source << "\n\tLine: " << line;
    if (!description.empty())
        item << "\n\tDescription: " << description;
    // Goes through the virtual add_information, so an override of it receives locations too; the
    // whole multi-line text counts as one item.
    add_information(item.str());
}

std::string exception::message() const
{
    std::string text = "Moravex exception \"";
    // typeid of the dereferenced this gives the dynamic type, so a derived object is named
    // correctly even when this base version is called explicitly.
    text += readable_type_name(typeid(*this));
    text += "\"";
    for (const std::string& item : information) {
        text += "\n";
        text += item;
    }
    return text;
}

void exception::output(std::ostream& out) const { out << message(); }

exception::~exception() = default;

assert_failed::assert_failed(const char* expression_text, const char* source_file,
                             unsigned source_line)
    : expression(expression_text), source(source_file), line(source_line)
{
}

// The base class builds output() from message(); here it is the other way round, so the report's
// layout is written only in output().
std::string assert_failed::message() const
{
    std::ostringstream text;
    output(text);
    return text.str();
}

// The call to the base's message() must stay qualified: a virtual call would come back here
// through assert_failed::message() and recurse without end.
void assert_failed::output(std::ostream& out) const
{
    out << "Moravex assertion failed."
        << "\n\tSource: " << source << "\n\tLine: " << line << "\n\tExpression: " << expression
        << "\nAdditional information:\n"
        << exception::message();
}

assert_failed::~assert_failed() = default;

void assertion_failure(const char* expression, const char* source, unsigned line)
{
    {
        // The inner block destroys the report before the wait, since abort() runs no destructors.
        const assert_failed report(expression, source, line);
        std::cerr << '\n';
        report.output(std::cerr);
    }
    std::cerr << "\nPress Enter key for exit.";
    // Returns at once when standard input is at its end, so the abort is still reached without a
    // keyboard.
    std::cin.get();
    std::abort();
}

}  // namespace Moravex

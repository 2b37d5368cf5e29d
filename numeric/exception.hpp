// The library's error classes. Nothing throws them: they carry the text of
// the report that a failed assertion writes before the process aborts.
#ifndef MORAVEX_NUMERIC_EXCEPTION_HPP
#define MORAVEX_NUMERIC_EXCEPTION_HPP

#include <iosfwd>
#include <list>
#include <string>

namespace Moravex {

/// An error with an ordered list of text items of additional information.
class exception {
public:
    exception() = default;
    exception(const exception&) = default;
    exception& operator=(const exception&) = default;

    /// Appends text as the last item.
    virtual void add_information(const std::string& text);
    /// Appends one "Location:" item naming a source file, a line and, if given, a description.
    virtual void add_location(const std::string& source, unsigned line,
                              const std::string& description);
    /// The dynamic class name followed by the items, one per line.
    virtual std::string message() const;
    /// Writes message() to out.
    virtual void output(std::ostream& out) const;
    virtual ~exception();

protected:
    std::list<std::string> information;
};

/// A failed precondition: the expression text and the site that tested it.
class assert_failed : public virtual exception {
public:
    /// The strings are literals of the program; they are not copied.
    assert_failed(const char* expression, const char* source, unsigned line);

    /// Exactly the text that output() writes.
    std::string message() const override;
    /// The assertion report, followed by the base class's own message.
    void output(std::ostream& out) const override;
    ~assert_failed() override;

private:
    const char* expression;
    const char* source;
    unsigned line;
};

}  // namespace Moravex

#endif  // MORAVEX_NUMERIC_EXCEPTION_HPP

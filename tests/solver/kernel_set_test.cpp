// The switch to the portable edge kernels: the ctest entry that runs the
// solver suite with VORLITH_PORTABLE_KERNELS=1 checks the portable forms
// only if the variable really selects them.
#include "solver/kernel_set.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using vorlith::detail::choose_kernel_set;
using vorlith::detail::kernel_set;

// Sets or clears the variable for one scope and restores it afterwards.
class scoped_variable {
public:
    scoped_variable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~scoped_variable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KernelSet, EnvironmentSelectsThePortableForms)
{
    kernel_set processor;
    {
        scoped_variable unset("VORLITH_PORTABLE_KERNELS", nullptr);
        processor = choose_kernel_set();
    }
    struct case_ {
        const char* value;
        kernel_set expected;
    };
    const case_ cases[] = {
        {"1", kernel_set::portable},
        {"yes", kernel_set::portable},
        {"0", processor},
        {"", processor},
    };
    for (const case_& c : cases) {
        scoped_variable set("VORLITH_PORTABLE_KERNELS", c.value);
        EXPECT_EQ(choose_kernel_set(), c.expected) << "VORLITH_PORTABLE_KERNELS=" << c.value;
    }
}

// The set of the running process follows the variable it was started with.
TEST(KernelSet, ProcessFollowsItsEnvironment)
{
    const char* value = std::getenv("VORLITH_PORTABLE_KERNELS");
    if (value == nullptr || *value == '\0' || std::string(value) == "0")
        GTEST_SKIP() << "started without VORLITH_PORTABLE_KERNELS";
    EXPECT_EQ(vorlith::detail::active_kernel_set(), kernel_set::portable);
}

}  // namespace

// Running out of memory in the gateway, under a lowered address-space limit
// in this very process: the call reports its message, makes no output and
// leaks no host array, and the next call works.
#include "gateway/gateway_call.hpp"
#include "tests/hardening/cube_problem.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace gw = vorlith::gateway;

constexpr rlim_t megabyte = 1024 * 1024;

// Lowers this process's address-space limit to what it uses now plus headroom,
// and puts the old limit back when it goes.
class address_space_limit {
public:
    explicit address_space_limit(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &saved_);
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const rlimit lowered{
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom,
            saved_.rlim_max};
        active_ = pages != 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~address_space_limit() { setrlimit(RLIMIT_AS, &saved_); }
    address_space_limit(const address_space_limit&) = delete;
    address_space_limit& operator=(const address_space_limit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

// A sparse host array of any size with no stored element: cheap for the host,
// huge when read as the dense matrix it stands for.
mxArray* huge_sparse(std::size_t rows, std::size_t cols)
{
    auto* array = new mxArray;
    array->dims = {rows, cols};
    array->sparse = true;
    array->column_starts.assign(cols + 1, 0);
    return array;
}

class GatewayOutOfMemory : public testing::Test {
protected:
    void TearDown() override
    {
        for (mxArray* array : owned_)
            mxDestroyArray(array);
        // The stand-in counts only what it made; huge_sparse arrays are ours.
        EXPECT_EQ(standin::live_arrays(), 0) << "a host array was left behind";
    }

    const mxArray* keep(mxArray* array)
    {
        owned_.push_back(array);
        return array;
    }

    /// The message of a call under the limit, and whether any output was stored.
    std::string call_under_limit(const std::vector<const mxArray*>& inputs, bool& made_output)
    {
        std::vector<mxArray*> out(8, nullptr);
        std::vector<const mxArray*> in = inputs;
        std::string message;
        {
            const address_space_limit limit(32 * megabyte);
            EXPECT_TRUE(limit.active()) << "the address-space limit could not be set";
            try {
                mexFunction(6, out.data(), static_cast<int>(in.size()), in.data());
            } catch (const standin::mex_error& error) {
                message = error.what();
            }
        }
        made_output = false;
        for (mxArray* array : out)
            if (array != nullptr) {
                made_output = true;
                owned_.push_back(array);
            }
        return message;
    }

private:
    std::vector<mxArray*> owned_;
};

TEST_F(GatewayOutOfMemory, ReportsItsMessageAndTheNextCallWorks)
{
    const int live_inputs_before = standin::live_arrays();
    const std::vector<double> cube = hardening::cube_cone(22);
    const mxArray* cone = keep(standin::make_matrix(44, 23, cube));
    const mxArray* empty = keep(standin::make_matrix(0, 0, {}));
    const mxArray* edges = keep(standin::make_scalar(1));
    std::vector<mxArray*> ours;
    const struct {
        const char* name;
        std::vector<const mxArray*> inputs;
    } cases[] = {
        {"the cone of a 22-dimensional cube", {cone, empty}},
        {"the same with edges", {cone, empty, edges}},
        {"sparse input 1 of 10^6 x 10^6", {ours.emplace_back(huge_sparse(1000000, 1000000))}},
        // Beyond the largest vector the library can have at all, not only beyond the limit.
        {"sparse input 1 of 2^47 x 2^14",
         {ours.emplace_back(huge_sparse(std::size_t{1} << 47, std::size_t{1} << 14))}},
        {"sparse input 2 of 10^9 x 23", {cone, ours.emplace_back(huge_sparse(1000000000, 23))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool made_output = true;
        EXPECT_EQ(call_under_limit(c.inputs, made_output), gw::message_out_of_memory);
        EXPECT_FALSE(made_output) << "an output was stored by a call that failed";
        EXPECT_EQ(standin::live_arrays(), live_inputs_before + 3) << "outputs were left behind";
    }
    for (mxArray* array : ours)
        delete array;

    // The host lives on: a small call right after works.
    const std::vector<double> square = {-1, 0, 1, 1, 0, 1, 0, -1, 1, 0, 1, 1};
    const mxArray* small = keep(standin::make_matrix(4, 3, square));
    std::vector<mxArray*> out(8, nullptr);
    const mxArray* inputs[] = {small};
    mexFunction(1, out.data(), 1, inputs);
    ASSERT_NE(out[0], nullptr);
    EXPECT_EQ(mxGetM(out[0]), 4u);
    keep(out[0]);
}

}  // namespace

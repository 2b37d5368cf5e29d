// The solver's arithmetic in double precision: signs under one absolute
// tolerance, rays scaled so that their first significant coordinate is +-1.
//
// An arithmetic is what the double description core and the edge
// construction are parameterised by. It names its number type and gives:
//   sign(v)           -1, 0 or +1, the sign that classifies rays and builds
//                     support sets;
//   strict_sign(v)    the sign compared with exactly 0, for the scores of
//                     the dynamic order rules;
//   normalize(c, v)   the scaling of a ray's coordinates c and values v;
//   between(a, x, b, y, c, v)
//                     the ray on the hyperplane between rays a and b whose
//                     values there are x and y of opposite signs, normalised;
//   pack_support(values, count, words)
//                     bit p of words[p / 32] set where sign(values[p]) != 0;
//   first_negative(values, from, to)
//                     the first p in from .. to-1 with sign(values[p]) < 0, or to;
//   initial_basis(...)
//                     the elimination that gives rank, lineality and the
//                     starting rays;
//   worker_state()    what a worker thread of the solver holds of the
//                     arithmetic's own while it works;
//   end_thread()      gives back what a worker thread of the solver holds
//                     of the arithmetic's own, before the thread ends;
//   check_memory()    throws std::bad_alloc on the calling thread when the
//                     arithmetic's own memory ran short on any thread.
#ifndef VORLITH_SOLVER_DOUBLE_ARITHMETIC_HPP
#define VORLITH_SOLVER_DOUBLE_ARITHMETIC_HPP

#include "numeric/matrix.hpp"
#include "numeric/vecalg.hpp"
#include "numeric/vector.hpp"
#include "solver/edge_kernels.hpp"
#include "solver/initial_basis.hpp"
#include "solver/rays.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vorlith {

/// Scales coords and values by the magnitude of the first coordinate above
/// eps (eps when there is none), then sets entries below eps to exactly 0.
void normalize_ray(Moravex::vector<double>& coords, Moravex::vector<double>& values,
                   const double& eps);

/// Doubles with the absolute tolerance eps: values in [-eps, eps] count as 0.
struct double_arithmetic {
    using number = double;

    double eps;

    signed char sign(double v) const { return detail::sign_of(v, eps); }

    // A NaN compares neither way and has sign 0 in both forms.
    static int strict_sign(double v)
    {
        return static_cast<int>(v > 0.0) - static_cast<int>(v < 0.0);
    }

    void normalize(Moravex::vector<double>& coords, Moravex::vector<double>& values) const
    {
        normalize_ray(coords, values, eps);
    }

    // |y| a + |x| b: the combination that is zero at the hyperplane.
    void between(const ray& a, double x, const ray& b, double y, Moravex::vector<double>& coords,
                 Moravex::vector<double>& values) const
    {
        const double ax = std::fabs(x);
        const double ay = std::fabs(y);
        coords = Moravex::combination(a.coords, ay, b.coords, ax);
        values = Moravex::combination(a.values, ay, b.values, ax);
        normalize(coords, values);
    }

    // Doubles keep nothing per thread and never run short on their own.
    static int worker_state() { return 0; }
    static void end_thread() {}
    static void check_memory() {}

    void pack_support(const double* values, std::size_t count, std::uint32_t* words) const
    {
        detail::pack_support(values, count, eps, words);
    }

    std::size_t first_negative(const double* values, std::size_t from, std::size_t to) const
    {
        return detail::first_below(values, from, to, -eps);
    }

    void initial_basis(const Moravex::matrix<double>& src, Moravex::matrix<double>& start_rays,
                       Moravex::matrix<double>& null_basis, Moravex::matrix<double>& reduced,
                       std::size_t& rank, Moravex::vector<std::size_t>& index,
                       bool keep_order = false) const
    {
        vorlith::initial_basis(src, start_rays, null_basis, reduced, rank, index, eps, keep_order);
    }
};

}  // namespace vorlith

#endif  // VORLITH_SOLVER_DOUBLE_ARITHMETIC_HPP

function [V, R, L] = vorlith_vertices(A, b, varargin)
% VORLITH_VERTICES  Vertices, rays and lines of the polyhedron {x : A*x <= b, C*x = d}.
%
%   [V, R, L] = VORLITH_VERTICES(A, b)
%   [V, R, L] = VORLITH_VERTICES(A, b, C, d)
%   [V, R, L] = VORLITH_VERTICES(..., 'double')
%
%   A is m x n and b has m entries: the inequalities A*x <= b; C (k x n) and
%   d (k entries), when given, are the equations C*x = d. A may have no rows
%   (zeros(0, n), or [] beside equations).
%
%   V holds the vertices, one per row; R the extreme rays of its recession
%   cone and L a basis of its lineality space (the directions of the lines
%   it contains), one per row. The polyhedron is every point
%     v + r + l,  v in the convex hull of V, r a non-negative combination of
%                 R's rows, l a combination of L's rows.
%   When it holds lines, V holds one point of each minimal face. An empty
%   polyhedron gives V, R and L with no rows.
%
%   The computation is exact (vorlithmx_exact): every entry is taken as the
%   exact number the double is, and every output entry is the exact answer
%   rounded once to the nearest double. Rays and lines are scaled so that
%   their first nonzero coordinate is +1 or -1. With 'double' the module
%   vorlithmx solves in double precision with its tolerance 1e-8: faster,
%   and right when the entries are of moderate size.
%
%   Example: the square -1 <= x1, x2 <= 1
%     V = vorlith_vertices([-1 0; 1 0; 0 -1; 0 1], [1; 1; 1; 1])
%   gives its four corners. The quadrant x >= 0 has the vertex [0 0] and
%   the rays [1 0] and [0 1]:
%     [V, R] = vorlith_vertices(-eye(2), [0; 0])
%
%   See also vorlith_facets, vorlith_nonredundant, vorlithmx_exact.

  if nargin < 2
    print_usage();
  end
  [solve, args] = vorlith_solver('vorlith_vertices', varargin);
  [A, b, C, d, n] = vorlith_check_system('vorlith_vertices', A, b, args);

  % {x : A x <= b, C x = d} is the slice t = 1 of the cone of (t, x) with
  % b t - A x >= 0, t >= 0 and d t - C x = 0.
  [rays, lineality] = solve([b -A; 1 zeros(1, n)], [d -C]);
  at_one = rays(:, 1) > 0;
  if ~any(at_one)
    V = zeros(0, n);
    R = zeros(0, n);
    L = zeros(0, n);
    return;
  end
  % Each ray with t > 0 has t = 1 already: its first nonzero coordinate is 1.
  V = rays(at_one, 2:end) ./ rays(at_one, 1);
  R = rays(rays(:, 1) == 0, 2:end);
  L = lineality(:, 2:end);
end

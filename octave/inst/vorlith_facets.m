function [A, b, C, d] = vorlith_facets(V, R, varargin)
% VORLITH_FACETS  Facets and affine hull of the convex hull of points plus the cone of rays.
%
%   [A, b, C, d] = VORLITH_FACETS(V)
%   [A, b, C, d] = VORLITH_FACETS(V, R)
%   [A, b, C, d] = VORLITH_FACETS(..., 'double')
%
%   V holds points, one per row (p x n, at least one); R, when given, holds
%   rays (directions), one per row. The polyhedron
%     conv(rows of V) + cone(rows of R)
%   is {x : A*x <= b, C*x = d}: each row of A and b is one facet, each row of
%   C and d one equation of its affine hull (none when it is full-dimensional).
%   Facet rows are scaled so that the first nonzero entry of [b A] is +1 or
%   -1; the equations form a basis, each scaled in the same way. The
%   inequality 0 <= 1, which some tools list for an unbounded polyhedron, is
%   no facet and is left out.
%
%   The computation is exact (vorlithmx_exact) unless 'double' is given; see
%   vorlith_vertices.
%
%   Example: the triangle with corners (0,0), (1,0) and (0,1)
%     [A, b] = vorlith_facets([0 0; 1 0; 0 1])
%   gives -x1 <= 0, -x2 <= 0 and x1 + x2 <= 1, in some order.
%
%   See also vorlith_vertices, vorlith_nonredundant, vorlithmx_exact.

  if nargin < 1
    print_usage();
  end
  if nargin < 2
    R = [];
  end
  if ischar(R)
    varargin = [{R} varargin];
    R = [];
  end
  [solve, args] = vorlith_solver('vorlith_facets', varargin);
  if ~isempty(args)
    error('vorlith_facets: too many arguments');
  end
  if ~(isnumeric(V) && isreal(V) && ndims(V) == 2) || ~all(isfinite(V(:))) || rows(V) == 0
    error('vorlith_facets: V must be a real matrix with finite entries and at least one row');
  end
  n = columns(V);
  if isempty(R)
    R = zeros(0, n);
  end
  if ~(isnumeric(R) && isreal(R) && ndims(R) == 2) || ~all(isfinite(R(:))) || columns(R) ~= n
    error('vorlith_facets: R must be a real matrix with finite entries and as many columns as V');
  end

  % (beta, g) with beta + g*x >= 0 at every point and g*r >= 0 for every ray
  % is a cone; its extreme rays are the facets and its lineality the affine hull.
  [rays, lineality] = solve([ones(rows(V), 1) full(double(V)); zeros(rows(R), 1) full(double(R))]);
  % The ray (1, 0, ..., 0), the inequality 1 >= 0, is no facet of the polyhedron.
  rays = rays(any(rays(:, 2:end) ~= 0, 2), :);
  A = -rays(:, 2:end);
  b = rays(:, 1);
  C = -lineality(:, 2:end);
  d = lineality(:, 1);
end

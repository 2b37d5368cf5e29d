function [keep, redundant, implicit] = vorlith_nonredundant(A, b, varargin)
% VORLITH_NONREDUNDANT  Which inequalities of {x : A*x <= b, C*x = d} are redundant.
%
%   [KEEP, REDUNDANT, IMPLICIT] = VORLITH_NONREDUNDANT(A, b)
%   [KEEP, REDUNDANT, IMPLICIT] = VORLITH_NONREDUNDANT(A, b, C, d)
%   [...] = VORLITH_NONREDUNDANT(..., 'double')
%
%   KEEP lists, in increasing order, the rows of A and b that the polyhedron
%   needs: A(KEEP,:)*x <= b(KEEP) with C*x = d is the same polyhedron.
%   REDUNDANT lists the other rows, which follow from those kept. The rows
%   kept are one row for each facet and every row in IMPLICIT: the rows that
%   hold with equality everywhere on the polyhedron (its implicit equations).
%   Of several rows that give the same facet, the last one is kept, as lrs's
%   redund keeps it.
%
%   The computation is exact (vorlithmx_exact) unless 'double' is given; see
%   vorlith_vertices. An empty polyhedron is an error.
%
%   Example: the square -1 <= x1, x2 <= 1 with x1 + x2 <= 3 and x1 <= 1 twice
%     [keep, redundant] = vorlith_nonredundant([1 0; -1 0; 0 1; 0 -1; 1 1; 1 0], [1 1 1 1 3 1])
%   gives keep = [2 3 4 6] and redundant = [1 5].
%
%   See also vorlith_vertices, vorlith_facets, vorlithmx_exact.

  if nargin < 2
    print_usage();
  end
  [solve, args] = vorlith_solver('vorlith_nonredundant', varargin);
  [A, b, C, d, n] = vorlith_check_system('vorlith_nonredundant', A, b, args);
  m = rows(A);

  % The cone of vorlith_vertices; column m + 1 of its values is t >= 0.
  [rays, ~, values] = solve([b -A; 1 zeros(1, n)], [d -C]);
  if ~any(rays(:, 1) > 0)
    error('vorlith_nonredundant: the polyhedron is empty');
  end
  % Row i's face is the set of rays at which it is tight. The facets are the
  % faces that are largest among those short of everything; a row whose
  % face lies in another's, or is the face at infinity (t = 0), is redundant.
  tight = double(values == 0);
  p = rows(rays);
  sizes = sum(tight, 1);
  common = tight' * tight;
  implicit_mask = sizes(1:m) == p;
  keep_mask = implicit_mask;
  for i = find(~implicit_mask)
    inside = common(i, :) == sizes(i) & sizes < p;
    inside(i) = false;
    larger = inside & sizes > sizes(i);
    % The same face: only the last row keeps it, and none when t = 0 has it.
    same = inside & sizes == sizes(i) & ((1:m+1) > i);
    keep_mask(i) = ~any(larger) && ~any(same);
  end
  keep = find(keep_mask);
  redundant = find(~keep_mask);
  implicit = find(implicit_mask);
end

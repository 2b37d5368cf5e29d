% VORLITHMX  Extreme rays, lineality space and edges of a polyhedral cone.
%
%   [R, L, V, E, NR, NE] = VORLITHMX(A, EQ, EDGES, ORDER, BYNEXT, PERRAY, FILTER, TOL)
%
%   computes generators of the cone {x : A*x >= 0, EQ*x = 0} by the double
%   description method, in double precision with one absolute tolerance.
%   Only A is required; an input that is left out or given as [] takes its
%   default. Arguments after the eighth are ignored.
%
%   VORLITHMX with no arguments writes a banner to standard output and
%   returns nothing.
%
%   Inputs
%     A       m x n real double matrix; row i is the inequality A(i,:)*x >= 0.
%             Its entries must be finite (no NaN or Inf), as must EQ's.
%             An empty A is an empty system in n unknowns (the column count of
%             EQ when EQ is given), whose lineality space is everything.
%     EQ      k x n real double matrix; row j is the equation EQ(j,:)*x = 0.
%             Default: no equations. An empty EQ of any class, [] or '' for
%             example, means no equations.
%     EDGES   nonzero: compute the edges (output E). Default 0.
%     ORDER   order in which the inequalities are added (default 0):
%               0  minindex   in the order the initial elimination leaves
%               1  maxindex   the same, reversed
%               2  lexmin     ascending lexicographic order of their values
%                             at the starting rays
%               3  lexmax     the same, descending
%               4  mincutoff  next: the one with most rays strictly inside
%               5  maxcutoff  next: the one with most rays strictly outside
%               6  random     shuffled by the module's own generator
%               7  minpairs   next: the one with fewest (outside, inside) pairs
%               8  maxpairs   next: the one with most such pairs
%             Other values act as 0. The order changes the running time and
%             the order of the rows of the outputs, never the cone. The
%             generator of code 6 keeps its state from call to call and
%             restarts only when the module is loaded again (after
%             "clear vorlithmx" or "clear all").
%     BYNEXT  nonzero: the pair filter of FILTER looks only at the first later
%             inequality that either ray violates. Default 1. Ignored under the
%             dynamic orders 4, 5, 7 and 8.
%     PERRAY  nonzero: the adjacency test is run per ray on its candidate
%             partners; 0: every pair is tested. Default 1.
%     FILTER  nonzero: pairs of rays that no later inequality separates are
%             not tested for adjacency in the intermediate steps. Default 1.
%     TOL     absolute tolerance: a value counts as zero when its magnitude
%             is at most TOL. Default 1e-8. 0 is allowed and means exact
%             comparisons; it must be below 1.
%
%   Inputs 3 to 8 use their first element only, so [3 5] counts as 3. They
%   may be of any numeric class, logical or char; the first element is
%   converted to double (a char counts as its character code, a complex value
%   as its real part). Inputs 3 to 7 are then truncated toward zero (2.9
%   gives 2, -0.7 gives 0); NaN gives 0 and values beyond the range of a
%   32-bit integer give its nearest end. TOL is used as given.
%
%   A and EQ may be sparse; they are read as the full matrices they stand for.
%
%   Outputs (output 1 is made also when no output is asked for)
%     R       p x n, the extreme rays, one per row. Each ray is scaled so that
%             its first coordinate of magnitude above TOL, in the coordinates
%             in which the solver works, is +1 or -1.
%     L       l x n, a basis of the lineality space {x : A*x = 0, EQ*x = 0}.
%     V       p x m, V(k,i) = A(i,:)*R(k,:)', the value of inequality i at ray k.
%     E       e x 2, the pairs of adjacent extreme rays as row numbers into R,
%             counted from 1; 0 x 0 when EDGES is 0.
%     NR      number of rays constructed during the run.
%     NE      number of edges constructed during the run.
%
%   Errors
%     "Input must be real matrix, double precision"
%         A, or a non-empty EQ, is not a double array, is complex or has more
%         than two dimensions.
%     "The numbers of columns in matrices are different"
%         A is not empty and EQ has another number of columns.
%     "Inputs 1 and 2 must not contain NaN or Inf"
%         an entry of A or EQ is NaN, Inf or -Inf: the values at every ray
%         would be NaN or infinite, so no answer would mean anything.
%     "Inputs 3 to 8 must be numeric, logical or char arrays"
%         a non-empty input 3 to 8 is a cell, a struct or another such class.
%     "The tolerance (input 8) must be a non-negative number below 1"
%         TOL is NaN, negative, 1 or more, or Inf: no answer computed with it
%         would mean anything (rays are scaled so that a coordinate is 1,
%         which a tolerance of 1 or more would count as zero).
%     "Out of memory: the problem needs more memory than is available"
%         the problem is too large for the memory at hand; nothing is
%         returned and the session goes on.
%     "Interrupted"
%         Ctrl-C was pressed during the call; it stops within a second,
%         nothing is returned and the session goes on.
%
%   Example: the square cone -x3 <= x1 <= x3, -x3 <= x2 <= x3
%     A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
%     [R, L, V, E] = vorlithmx(A, [], 1)
%   gives the four rays [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1], no lineality
%   (L is 0 x 3) and the edges [1 2; 1 3; 2 4; 3 4].
%
%   Build the module with make_vorlithmx, or with CMake (see README.md).

% This file holds only the help text: the function itself is the compiled
% module beside it, which the host calls in preference to this file.

% VORLITHMX_EXACT  Extreme rays, lineality space and edges of a polyhedral cone, exactly.
%
%   [R, L, V, E, NR, NE] = VORLITHMX_EXACT(A, EQ, EDGES, ORDER, BYNEXT, PERRAY, FILTER, TOL)
%
%   computes the same outputs as VORLITHMX for the cone {x : A*x >= 0,
%   EQ*x = 0}, but in exact arithmetic: every double of A and EQ is taken
%   as the exact binary number it is (each row is scaled by a power of two to
%   integers, which changes no digit), every sign is decided exactly, and
%   each output entry is the exact result rounded once to the nearest double.
%   No tolerance plays a part: TOL is accepted, as in VORLITHMX, and ignored.
%   Use it where VORLITHMX's tolerance misleads, e.g. for entries that differ
%   by less than TOL relative to their size (rows near 1e9 or 2^60), or when
%   an answer must be right whatever it costs: it is slower than VORLITHMX.
%
%   VORLITHMX_EXACT with no arguments writes a banner to standard output and
%   returns nothing.
%
%   Inputs: as for VORLITHMX (see "help vorlithmx"): A and EQ real double
%   matrices, full or sparse, with finite entries; EDGES, ORDER, BYNEXT,
%   PERRAY and FILTER as there; TOL of any numeric, logical or char class,
%   its value ignored. The generator of ORDER 6 (random) is this module's
%   own: it keeps its state from call to call and restarts after
%   "clear vorlithmx_exact" or "clear all".
%
%   Outputs
%     R       p x n, the extreme rays, one per row, each scaled so that its
%             first nonzero coordinate is +1 or -1 (divided exactly, then
%             rounded).
%     L       l x n, a basis of the lineality space, each row scaled in the
%             same way.
%     V       p x m, V(k,i) = A(i,:)*R(k,:)' computed exactly at the exact
%             ray (before R was rounded), then rounded once; so V(k,i) is 0
%             exactly when ray k lies on the plane of inequality i.
%     E       e x 2, the pairs of adjacent extreme rays as row numbers into R,
%             counted from 1; 0 x 0 when EDGES is 0.
%     NR, NE  rays and edges constructed during the run.
%   An entry too large for a double is returned as Inf or -Inf.
%
%   Errors: those of VORLITHMX, except that TOL is not checked beyond its
%   class:
%     "Input must be real matrix, double precision"
%     "The numbers of columns in matrices are different"
%     "Inputs 1 and 2 must not contain NaN or Inf"
%     "Inputs 3 to 8 must be numeric, logical or char arrays"
%     "Out of memory: the problem needs more memory than is available"
%     "Interrupted"   (Ctrl-C; the session goes on)
%
%   Example: the square cone, as for VORLITHMX
%     A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
%     [R, L, V, E] = vorlithmx_exact(A, [], 1)
%   gives the rays [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1], L 0 x 3 and the edges
%   [1 2; 1 3; 2 4; 3 4], exactly as VORLITHMX does.
%
%   Build the module with make_vorlithmx, or with CMake (see README.md).

% This file holds only the help text: the function itself is the compiled
% module beside it, which the host calls in preference to this file.

% polytopes.m  Vertices, facets and redundant rows with the package's functions.
%
% Run it with the built modules and the functions on the path, for example
%   octave-cli --eval "addpath([pwd '/build/gateway'], [pwd '/octave/inst']); run('examples/polytopes.m')"
% or after "pkg install build/octave/vorlith-VERSION.tar.gz; pkg load vorlith".
%
% The functions work on polyhedra {x : A*x <= b, C*x = d} and on point sets,
% exactly by default; a last argument 'double' makes them faster and
% approximate.

% A square -1 <= x1, x2 <= 1, written with one row twice and one row more
% than it needs (x1 + x2 <= 3 follows from the others).
A = [1 0; -1 0; 0 1; 0 -1; 1 1; 1 0];
b = [1; 1; 1; 1; 3; 1];

[V, R, L] = vorlith_vertices(A, b);
printf('Vertices of {x : A*x <= b}, one per row (no rays, no lines):\n');
disp(V);

[keep, redundant] = vorlith_nonredundant(A, b);
printf('Rows of A needed: %s; redundant: %s (row 1 is row 6 again)\n\n', ...
       mat2str(keep), mat2str(redundant));

% Back from the vertices to the inequalities.
[F, f] = vorlith_facets(V);
printf('Facets of the convex hull of the vertices, F*x <= f, one per row [F f]:\n');
disp([F f]);

% An unbounded polyhedron: the quadrant x >= 0 cut by x1 + x2 >= 1.
[V, R] = vorlith_vertices([-1 0; 0 -1; -1 -1], [0; 0; -1]);
printf('The cut quadrant has the vertices\n');
disp(V);
printf('and the rays\n');
disp(R);

% Exact arithmetic where doubles with a tolerance go wrong: the segment
% 1e8 <= x <= 1e8 + 1 (its two ends are 1 apart, 1e-8 relative to their size).
V = vorlith_vertices([-1; 1], [-1e8; 1e8 + 1]);
printf('The segment [1e8, 1e8 + 1] has the ends %.1f and %.1f\n', min(V), max(V));

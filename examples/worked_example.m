% worked_example.m  The square cone through vorlithmx, with each output explained.
%
% Run it with the folder of the built module on the path, for example
%   octave-cli --eval "addpath('build/gateway'); run('examples/worked_example.m')"
%
% The four inequalities -x1 + x3 >= 0, x1 + x3 >= 0, -x2 + x3 >= 0, x2 + x3 >= 0
% say |x1| <= x3 and |x2| <= x3: the cone over a square. One row of A per
% inequality, one column per unknown.

A = [-1  0  1
      1  0  1
      0 -1  1
      0  1  1];

% No equations ([]), edges wanted (1); the other options keep their defaults.
[R, L, V, E, nr, ne] = vorlithmx(A, [], 1);

printf('Inequalities A*x >= 0, one per row of A:\n');
disp(A);
printf('Extreme rays R, one per row: every point of the cone is a sum of\n');
printf('non-negative multiples of them (here the corners of the square at x3 = 1):\n');
disp(R);
printf('Lineality L: directions along which the cone holds whole lines; here none,\n');
printf('so L is %d x %d.\n\n', rows(L), columns(L));
printf('Values V = R*A'': V(k,i) is inequality i at ray k; 0 means the ray lies on\n');
printf('that inequality''s boundary plane:\n');
disp(V);
printf('Edges E: pairs of adjacent rays, as row numbers into R counted from 1\n');
printf('(the four sides of the square):\n');
disp(E);
printf('The solver made %d rays and %d edges on the way to this answer.\n', nr, ne);

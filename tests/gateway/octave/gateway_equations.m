function gateway_equations()
% Equations cut the cone; outputs keep the unknowns of the input.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  EQ = [1 -1 0];
  [R, L, V, E] = vorlithmx(A, EQ, 1);
  % x1 = x2 leaves the two diagonal corners, joined by one edge.
  assert(size(R), [2 3]);
  assert(norm(R * EQ'), 0, 1e-12);
  assert(sortrows(R ./ R(:, 3)), [-1 -1 1; 1 1 1], 1e-12);
  assert(L, zeros(0, 3));
  assert(V, R * A', 1e-12);
  assert(E, [1 2]);

  % An equation system of full rank leaves the point 0 only.
  [R, L, V] = vorlithmx(A, eye(3));
  assert(R, zeros(0, 3));
  assert(L, zeros(0, 3));
  assert(size(V), [0 4]);

  % A line: x1 = x2 = 0 with no inequality that bounds x3.
  [R, L] = vorlithmx([1 0 0], [1 0 0; 0 1 0]);
  assert(R, zeros(0, 3));
  assert(size(L), [1 3]);
  assert(abs(L / norm(L)), [0 0 1], 1e-12);
end

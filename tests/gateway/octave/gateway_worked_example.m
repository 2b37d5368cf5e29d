function gateway_worked_example()
% The square cone -x3 <= x1, x2 <= x3: every output of one call, and the
% answer value of a call that asks for no output.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  [R, L, V, E, nr, ne] = vorlithmx(A, [], 1);
  assert(R, [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  assert(L, zeros(0, 3));
  assert(V, [2 0 2 0; 0 2 2 0; 2 0 0 2; 0 2 0 2]);
  assert(E, [1 2; 1 3; 2 4; 3 4]);
  assert(nr, 5);
  assert(ne, 7);
  outputs = {R, L, V, E, nr, ne};
  for k = 1:numel(outputs)
    assert(isa(outputs{k}, 'double') && isreal(outputs{k}) && ~issparse(outputs{k}), ...
           'output %d is not a real full double array', k);
  end

  % Asking for fewer outputs gives the same leading ones.
  [R2, L2] = vorlithmx(A, [], 1);
  assert(R2, R);
  assert(L2, L);

  % With no output asked for, the rays still come back as the answer value.
  clear ans
  vorlithmx(A);
  assert(ans, R);
end

function gateway_exact()
% vorlithmx_exact: the worked example exactly as vorlithmx gives it, and the
% right answer where vorlithmx's tolerance gives a wrong one.
  % Every output of the worked example, with edges and under each order.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  for order = 0:8
    double_outputs = cell(1, 6);
    exact_outputs = cell(1, 6);
    [double_outputs{:}] = vorlithmx(A, [], 1, order);
    [exact_outputs{:}] = vorlithmx_exact(A, [], 1, order);
    assert(isequal(exact_outputs, double_outputs), 'order %d: the outputs differ', order);
  end

  % The segment 1e8 <= x <= 1e8 + 1, homogenised as (t, x) with t >= 0:
  % vorlithmx's tolerance turns it into a line; exactly it is two vertices.
  S = [1 0; -1e8 1; 1e8+1 -1];
  [R, L, V] = vorlithmx(S);
  assert(rows(R) ~= 2 || columns(L) ~= 2 || rows(L) ~= 0, 'vorlithmx is now right here: pick another case');
  [R, L, V, E, nr, ne] = vorlithmx_exact(S, [], 1);
  [R, by_row] = sortrows(R);
  assert(isequal(R, [1 1e8; 1 1e8+1]), 'rays %s', mat2str(R, 17));
  assert(isequal(size(L), [0 2]));
  assert(isequal(V(by_row, :), [1 0 1; 1 1 0]), 'values %s', mat2str(V(by_row, :), 17));
  assert(isequal(E, [1 2]) && nr >= 2 && ne >= 1);

  % Rows near 2^60 that differ in their last bits: x1 = 2^60 x0 and
  % x1 = (2^60 + 256) x0 are two planes, and x2 >= 0, x1 >= x2 cut a wedge.
  B = [1 0 0; -2^60 1 0; 2^60+256 -1 0; 0 0 1; 0 1 -1];
  [R, L, V] = vorlithmx_exact(B);
  [R, by_row] = sortrows(R);
  expected = [1 2^60 0; 1 2^60 2^60; 1 2^60+256 0; 1 2^60+256 2^60+256];
  assert(isequal(R, expected), 'rays %s', mat2str(R, 20));
  assert(isequal(V(by_row, :), expected * B'), 'the values are not A * R''');
  assert(isequal(size(L), [0 3]));

  % Rays and values are each rounded once from the exact answer: the ray
  % (3, 1, 0), scaled to a first coordinate of 1, is the double nearest to
  % (1, 1/3, 0), and its values are those of the exact ray.
  T = [1 -3 0; -1 3 0; 0 0 1; 0 0 -1; 1 0 0];
  [R, L, V] = vorlithmx_exact(T);
  assert(isequal(R, [1 1/3 0]), 'rays %s', mat2str(R, 17));
  assert(isequal(V, [0 0 0 0 1]), 'values %s', mat2str(V, 17));
  assert(isequal(size(L), [0 3]));

  % The tolerance is accepted whatever its value and plays no part.
  for tol = {0.5, Inf, -1, NaN, 'x'}
    assert(isequal(vorlithmx_exact(S, [], 0, 0, 1, 1, 1, tol{1}), vorlithmx_exact(S)));
  end

  % Its errors name the module; the session goes on.
  message = '';
  try
    vorlithmx_exact([A; NaN 0 0]);
  catch failure
    message = failure.message;
  end
  assert(strcmp(message, 'vorlithmx_exact: Inputs 1 and 2 must not contain NaN or Inf'), message);
  assert(vorlithmx_exact(A), [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  text = help('vorlithmx_exact');
  assert(~isempty(strfind(text, 'exact')), 'vorlithmx_exact has no help text');
end

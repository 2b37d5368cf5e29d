function gateway_options()
% Options 3 to 8: first element only, truncated toward zero, any numeric,
% logical or char class, [] for the default, tolerance used as given.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  E = [1 2; 1 3; 2 4; 3 4];

  % Input 3, edges wanted.
  edges_cases = {
    '2.9',        2.9,          E
    '-0.7',       -0.7,         zeros(0, 0)
    '[0 1]',      [0 1],        zeros(0, 0)
    '[]',         [],           zeros(0, 0)
    'true',       true,         E
    'int8(-3)',   int8(-3),     E
    'single 0.5', single(0.5),  zeros(0, 0)
    'NaN',        NaN,          zeros(0, 0)
    'Inf',        Inf,          E
    '-1e300',     -1e300,       E
    'char',       'x',          E
  };
  for k = 1:rows(edges_cases)
    [name, value, expected] = edges_cases{k, :};
    [~, ~, ~, edges] = vorlithmx(A, [], value);
    assert(isequal(edges, expected), 'edges %s: got %s', name, mat2str(edges));
  end

  % Input 4, the order. On this cut 4-cube's cone the orders 2 and 3, and 3 and
  % 5, give different rows or counts, so the truncated value shows in the result.
  C = [eye(4) ones(4, 1); -eye(4) ones(4, 1); 1 1 1 1 3; -1 1 -1 1 3];
  by_order = @(order) results(C, order);
  assert(~isequal(by_order(2), by_order(3)) && ~isequal(by_order(3), by_order(5)), ...
         'the cube no longer tells orders 2, 3 and 5 apart');
  order_cases = {
    '2.9',     2.9,       2
    '[3 5]',   [3 5],     3
    '[]',      [],        0
    '-0.7',    -0.7,      0
    'int32',   int32(5),  5
    '99',      99,        0
  };
  for k = 1:rows(order_cases)
    [name, value, expected] = order_cases{k, :};
    assert(isequal(by_order(value), by_order(expected)), 'order %s is not order %d', name, expected);
  end

  % Inputs 5 to 7 change the work done, never the cone.
  reference = sortrows(vorlithmx(C));
  for position = 5:7
    args = {C, [], 1, 0, 1, 1, 1};
    args{position} = 0;
    assert(sortrows(vorlithmx(args{:})), reference);
  end

  % Input 8, the tolerance: x1 >= 0 and x1 + 1e-10 x2 >= 0 are one
  % inequality under the default tolerance and two under a tolerance of 0.
  B = [1 0; 1 1e-10];
  [R, L] = vorlithmx(B);
  assert(size(R), [1 2]);
  assert(size(L), [1 2]);
  for tol = {0, [0 1], single(0), 1e-12}
    [R, L] = vorlithmx(B, [], 0, 0, 1, 1, 1, tol{1});
    assert(size(R), [2 2]);
    assert(L, zeros(0, 2));
  end
  [R, L] = vorlithmx(B, [], 0, 0, 1, 1, 1, []);
  assert(size(L), [1 2]);
end


function out = results(C, order)
  out = cell(1, 6);
  [out{:}] = vorlithmx(C, [], 1, order);
end

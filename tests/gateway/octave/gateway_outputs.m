function gateway_outputs()
% Shapes of the edge output, and how many outputs a call may ask for.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  % Edges not wanted: 0 x 0.
  [~, ~, ~, E] = vorlithmx(A);
  assert(E, zeros(0, 0));
  % Wanted on a cone with one extreme ray and no edge: 0 x 2.
  [R, L, ~, E] = vorlithmx([1 0], [], 1);
  assert(R, [1 0]);
  assert(abs(L), [0 1]);
  assert(E, zeros(0, 2));

  % A cube's cone: 12 edges, each joining two different rays, counted from 1.
  C = [eye(3) ones(3, 1); -eye(3) ones(3, 1)];
  [R, ~, ~, E] = vorlithmx(C, [], 1);
  assert(size(R), [8 4]);
  assert(size(E), [12 2]);
  assert(all(E(:) >= 1 & E(:) <= 8 & E(:) == round(E(:))));
  assert(all(E(:, 1) ~= E(:, 2)));
  % Adjacent corners of the cube differ in exactly one coordinate.
  assert(all(sum(R(E(:, 1), 1:3) ~= R(E(:, 2), 1:3), 2) == 1));

  % Six outputs at most.
  failed = false;
  try
    [o1, o2, o3, o4, o5, o6, o7] = vorlithmx(A);
  catch
    failed = true;
  end
  assert(failed, 'a seventh output was filled');
  assert(vorlithmx(A), [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
end

function gateway_accepted_inputs()
% Inputs that must be accepted: empty equations of any class, empty
% inequalities, sparse matrices, arguments beyond the eighth.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  R = [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1];
  assert(vorlithmx(A, []), R);
  assert(vorlithmx(A, ''), R);
  assert(vorlithmx(A, {}), R);
  assert(vorlithmx(A, zeros(0, 3)), R);
  assert(vorlithmx(A, [], 0, 0, 1, 1, 1, 1e-8, {'ignored'}), R);

  % No inequalities in three unknowns: no rays, the lineality space is everything.
  [R0, L0] = vorlithmx(zeros(0, 3));
  assert(R0, zeros(0, 3));
  assert(L0, eye(3));

  % Empty input 1 with two equations in four unknowns.
  EQ = [1 1 0 0; 0 0 1 -1];
  for empty_a = {[], zeros(3, 0), zeros(0, 7)}
    [R1, L1] = vorlithmx(empty_a{1}, EQ);
    assert(R1, zeros(0, 4));
    assert(size(L1), [2 4]);
    assert(rank(L1), 2);
    assert(norm(EQ * L1'), 0, 1e-12);
  end

  % Sparse inputs give what their full forms give.
  EQ = [1 -1 0];
  full_out = cell(1, 6);
  sparse_out = cell(1, 6);
  [full_out{:}] = vorlithmx(A, EQ, 1);
  [sparse_out{:}] = vorlithmx(sparse(A), sparse(EQ), 1);
  assert(sparse_out, full_out);
end

function [A, b, C, d, n] = vorlith_check_system(caller, A, b, args)
% Checks the system A*x <= b, C*x = d of the polytope-level functions and
% gives it as full columns and matrices in n unknowns.
  if numel(args) > 2
    error('%s: too many arguments', caller);
  end
  C = [];
  d = [];
  if numel(args) >= 1
    C = args{1};
  end
  if numel(args) >= 2
    d = args{2};
  end
  check_matrix(caller, 'A', A);
  check_matrix(caller, 'C', C);
  n = columns(A);
  if isempty(A) && ~isempty(C)
    n = columns(C);
    A = zeros(0, n);
  end
  if isempty(C)
    C = zeros(0, n);
  end
  if columns(C) ~= n
    error('%s: A and C must have the same number of columns', caller);
  end
  b = check_vector(caller, 'b', b, rows(A), 'A');
  d = check_vector(caller, 'd', d, rows(C), 'C');
  A = full(A);
  C = full(C);
end

function check_matrix(caller, name, M)
  if ~(isnumeric(M) && isreal(M) && ndims(M) == 2) || ~all(isfinite(M(:)))
    error('%s: %s must be a real matrix with finite entries', caller, name);
  end
end

function v = check_vector(caller, name, v, count, of)
  if isempty(v) && count == 0
    v = zeros(0, 1);
    return;
  end
  if ~(isnumeric(v) && isreal(v) && isvector(v) && numel(v) == count) || ~all(isfinite(v(:)))
    error('%s: %s must be a real vector of finite entries, one per row of %s', caller, name, of);
  end
  v = double(full(v(:)));
end

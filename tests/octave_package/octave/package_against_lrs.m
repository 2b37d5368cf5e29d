function package_against_lrs(problem_dir, expected_dir)
% vorlith_vertices, vorlith_facets and vorlith_nonredundant on the problems
% of problem_dir against lrs's answers in expected_dir (regen_expected.sh):
% exactly equal by default, within rounding with 'double'. big_coords.ine is
% one that the double module gets wrong.
  for file = dir(fullfile(problem_dir, '*.*'))'
    name = file.name;
    problem = read_cdd(fullfile(problem_dir, name));
    expected = read_cdd(fullfile(expected_dir, [name '.lrs']));
    arithmetics = {'exact'};
    if ~strcmp(name, 'big_coords.ine')
      arithmetics{end+1} = 'double';
    end
    for a = arithmetics
      printf('%s (%s)\n', name, a{1});
      if strcmp(name(end-3:end), '.ine')
        check_vertices(name, problem, expected, a{1});
        check_redundancy(name, problem, fullfile(expected_dir, [name '.redund']), a{1});
      else
        check_facets(name, problem, expected, a{1});
      end
    end
  end
  % The double module's answer differs from lrs's here; the default does not.
  problem = read_cdd(fullfile(problem_dir, 'big_coords.ine'));
  [A, b] = inequalities(problem);
  assert(~isequal(size(vorlith_vertices(A, b, 'double')), [4 2]), ...
         'vorlithmx is now right on big_coords.ine: pick another problem');
end

% A*x <= b and C*x = d from the rows [b a] of b + a*x >= 0 (= 0 on linearity rows).
function [A, b, C, d, inequality_rows] = inequalities(problem)
  rows_ = problem.rows;
  eq = false(rows(rows_), 1);
  eq(problem.linearity) = true;
  A = -rows_(~eq, 2:end);
  b = rows_(~eq, 1);
  C = -rows_(eq, 2:end);
  d = rows_(eq, 1);
  inequality_rows = find(~eq)';
end

function check_vertices(name, problem, expected, arithmetic)
  [A, b, C, d] = inequalities(problem);
  [V, R, L] = vorlith_vertices(A, b, C, d, arithmetic);
  lrs_rows = expected.rows;
  is_vertex = lrs_rows(:, 1) ~= 0;
  same_set(name, 'vertices', V, lrs_rows(is_vertex, 2:end) ./ lrs_rows(is_vertex, 1), arithmetic);
  same_set(name, 'rays', R, normalized(lrs_rows(~is_vertex, 2:end)), arithmetic);
  assert(isempty(L) && isempty(expected.linearity), '%s: lines were not expected', name);
end

function check_facets(name, problem, expected, arithmetic)
  generators = problem.rows;
  is_point = generators(:, 1) ~= 0;
  points = generators(is_point, 2:end);
  [A, b, C, d] = vorlith_facets(points, generators(~is_point, 2:end), arithmetic);
  % lrs lists 1 >= 0 for an unbounded polyhedron; it is no facet, and vorlith leaves it out.
  lrs_rows = expected.rows;
  eq = false(rows(lrs_rows), 1);
  eq(expected.linearity) = true;
  trivial = ~eq & all(lrs_rows(:, 2:end) == 0, 2);
  lrs_rows = lrs_rows(~trivial, :);
  eq = eq(~trivial);
  assert(rows(C) == nnz(eq), '%s: %d equations, lrs has %d', name, rows(C), nnz(eq));
  if ~any(eq)
    same_set(name, 'facets', [b -A], normalized(lrs_rows), arithmetic);
    return;
  end
  % In a lower dimension a facet's coefficients are fixed only up to the
  % equations: compare the equations' span and which generators each facet holds.
  lrs_equations = lrs_rows(eq, :);
  assert(rank([[d -C]; lrs_equations]) == nnz(eq), '%s: the affine hulls differ', name);
  ours = sortrows(double(abs([ones(rows(generators), 1) generators(:, 2:end)] * [b -A]') < 1e-9)');
  theirs = sortrows(double(abs(generators * lrs_rows(~eq, :)') < 1e-9)');
  assert(isequal(ours, theirs), '%s: the facets hold other generators', name);
end

function check_redundancy(name, problem, expected_file, arithmetic)
  [A, b, C, d, inequality_rows] = inequalities(problem);
  [keep, redundant] = vorlith_nonredundant(A, b, C, d, arithmetic);
  expected = str2num(fileread(expected_file));
  assert(isequal(sort(inequality_rows(redundant)), sort(expected(:)')), ...
         '%s: redundant rows %s, lrs finds %s', name, mat2str(inequality_rows(redundant)), mat2str(expected));
  assert(isequal(sort([keep redundant]), 1:rows(A)), '%s: kept and redundant rows do not partition', name);
end

% Rows scaled so that their first nonzero entry is +1 or -1.
function M = normalized(M)
  for k = 1:rows(M)
    M(k, :) = M(k, :) / abs(M(k, find(M(k, :), 1)));
  end
end

function same_set(name, what, ours, theirs, arithmetic)
  assert(isequal(size(ours), size(theirs)) || (isempty(ours) && isempty(theirs)), ...
         '%s: %d %s, lrs has %d', name, rows(ours), what, rows(theirs));
  if isempty(ours)
    return;
  end
  if ~strcmp(arithmetic, 'exact')
    % Sorted on rounded copies, so that last-digit differences keep the order.
    [~, order] = sortrows(round(ours * 1e6));
    ours = ours(order, :);
    [~, order] = sortrows(round(theirs * 1e6));
    theirs = theirs(order, :);
  end
  if strcmp(arithmetic, 'exact')
    ours = sortrows(ours);
    theirs = sortrows(theirs);
    assert(isequal(ours, theirs), '%s: the %s differ from lrs''s:\n%s\n%s', name, what, ...
           mat2str(ours, 17), mat2str(theirs, 17));
  else
    assert(max(abs(ours(:) - theirs(:))) <= 1e-9, '%s: the %s differ from lrs''s', name, what);
  end
end

function gateway_random_state()
% The random order's generator keeps its state from call to call within one
% session and starts again when the module is loaded anew.
  % A 4-cube's cone cut by two more inequalities: the random order changes its counts.
  C = [eye(4) ones(4, 1); -eye(4) ones(4, 1); 1 1 1 1 3; -1 1 -1 1 3];
  clear vorlithmx
  first = run_random(C, 4);
  assert(~isequal(first{:}), 'four random-order calls all gave the same result');

  clear vorlithmx
  assert(isequal(run_random(C, 4), first), 'clear vorlithmx did not restart the generator');

  % Another order between the calls does not advance the generator.
  clear vorlithmx
  part = run_random(C, 1);
  vorlithmx(C, [], 1, 0);
  part = [part run_random(C, 3)];
  assert(isequal(part, first));

  % clear all clears this function's variables too: the expectation waits in a
  % file whose name can be made again afterwards.
  save('-binary', saved_name(), 'first', 'C');
  clear all
  load(saved_name());
  delete(saved_name());
  assert(isequal(run_random(C, 1), first(1)), 'clear all did not restart the generator');
end

function out = run_random(C, count)
  out = cell(1, count);
  for k = 1:count
    result = cell(1, 6);
    [result{:}] = vorlithmx(C, [], 1, 6);
    out{k} = result;
  end
end

function name = saved_name()
  name = fullfile(tempdir(), sprintf('vorlithmx-random-state-%d.mat', getpid()));
end

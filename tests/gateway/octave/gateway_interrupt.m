function gateway_interrupt(module)
% Run by run_octave_test.sh --interrupt-after: Ctrl-C during a long call of
% the module (vorlithmx or vorlithmx_exact) ends it within a second with the
% error "Interrupted", and the session goes on.
  solve = str2func(module);
  % The facets of 1,000 random points on the sphere in 6-D: one iteration per
  % point, half a minute in all in doubles and far longer exactly, so the
  % call is still running when the signal comes.
  randn('seed', 1);
  points = randn(1000, 6);
  points = points ./ sqrt(sum(points .^ 2, 2));
  printf('<<interrupt me\n');
  fflush(stdout);
  message = '';
  try
    solve([ones(1000, 1) points]);
  catch failure
    message = failure.message;
  end
  stopped = time();
  assert(strcmp(message, [module ': Interrupted']), 'got "%s"', message);
  sent = str2double(fileread(getenv('VORLITH_INTERRUPT_STAMP')));
  assert(stopped - sent < 1, 'the call stopped %.2f s after the signal', stopped - sent);

  % The interrupt was taken: the session and the module go on.
  [R, L, V, E] = solve([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1);
  assert(R, [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  assert(E, [1 2; 1 3; 2 4; 3 4]);
  printf('stopped %.2f s after the signal\n', stopped - sent);
end

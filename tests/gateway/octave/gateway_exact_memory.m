function gateway_exact_memory()
% vorlithmx_exact on integers that outgrow the memory left to the session:
% the error of any exhausted allocation, and the session and the module go
% on working. GMP, which holds the integers' digits, used to end Octave here.
  % 60 points in dimension 6 whose last coordinate is some 2^1900 times
  % smaller than the others: each row becomes integers of some 1950 bits,
  % the rays' integers grow to some 12000, and their digits fill the memory
  % before the solver's tables do.
  rand('state', 1);
  A = [ones(60, 1), (rand(60, 5) - 0.5) * 2^900, (rand(60, 1) - 0.5) * 2^-1000];
  % The solve needs some 130 MB more than the session has; it gets 40, of
  % which the exact arithmetic's emergency reserve takes 32.
  pages = sscanf(fileread('/proc/self/statm'), '%d', 1);
  limit = pages * 4096 + 40 * 2^20;
  [status, output] = system(sprintf('prlimit --pid %d --as=%d:', getpid(), limit));
  assert(status == 0, 'prlimit failed: %s', output);
  message = '';
  try
    vorlithmx_exact(A);
  catch failure
    message = failure.message;
  end
  assert(strcmp(message, ...
                'vorlithmx_exact: Out of memory: the problem needs more memory than is available'), ...
         'got "%s"', message);
  assert(vorlithmx_exact([-1 0 1; 1 0 1; 0 -1 1; 0 1 1]), [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
end

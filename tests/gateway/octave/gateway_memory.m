function gateway_memory()
% Run with a lowered address-space limit: a problem too large for it is an
% error, and the session and the module go on working.
  message = '';
  try
    vorlithmx(sparse(1e6, 1e6));
  catch failure
    message = failure.message;
  end
  assert(strcmp(message, 'vorlithmx: Out of memory: the problem needs more memory than is available'), ...
         'got "%s"', message);
  assert(vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1]), [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
end

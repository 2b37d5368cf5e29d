function gateway_make_script(outdir)
% make_vorlithmx builds both working modules from its own list of sources.
  if exist(outdir, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(outdir, 's');
  end
  make_vorlithmx(outdir);
  addpath(outdir);
  clear vorlithmx vorlithmx_exact
  for name = {'vorlithmx', 'vorlithmx_exact'}
    [folder, ~, ext] = fileparts(which(name{1}));
    assert(strcmp(folder, outdir) && strcmp(ext, '.mex'), '%s is taken from %s', name{1}, which(name{1}));
    assert(exist(fullfile(outdir, [name{1} '.m']), 'file') == 2, 'the help text of %s was not copied', name{1});
  end
  % The exact module answers with its own name (the solver behind it may not be built yet).
  message = '';
  try
    vorlithmx_exact('x');
  catch failure
    message = failure.message;
  end
  assert(strcmp(message, 'vorlithmx_exact: Input must be real matrix, double precision'), message);

  [R, L, V, E, nr, ne] = vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1);
  assert(R, [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  assert(E, [1 2; 1 3; 2 4; 3 4]);
  assert([nr ne], [5 7]);
end

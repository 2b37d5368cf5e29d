function gateway_make_script(outdir)
% make_vorlithmx builds a working module from its own list of sources.
  if exist(outdir, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(outdir, 's');
  end
  make_vorlithmx(outdir);
  addpath(outdir);
  clear vorlithmx
  [folder, name, ext] = fileparts(which('vorlithmx'));
  assert(strcmp(folder, outdir) && strcmp(ext, '.mex'), 'vorlithmx is taken from %s', which('vorlithmx'));
  assert(exist(fullfile(outdir, 'vorlithmx.m'), 'file') == 2, 'the help text was not copied');

  [R, L, V, E, nr, ne] = vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1);
  assert(R, [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  assert(E, [1 2; 1 3; 2 4; 3 4]);
  assert([nr ne], [5 7]);
end

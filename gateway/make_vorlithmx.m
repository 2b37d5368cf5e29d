function make_vorlithmx(outdir)
% MAKE_VORLITHMX  Build the vorlithmx module from inside GNU Octave or MATLAB.
%
%   MAKE_VORLITHMX builds vorlithmx in the current folder; MAKE_VORLITHMX(DIR)
%   builds it in DIR. Octave uses "mkoctfile --mex", MATLAB uses "mex"; both
%   need a C++17 compiler. The help text vorlithmx.m is copied beside the
%   module so that "help vorlithmx" works there. Afterwards:
%     addpath(DIR); [R, L, V, E] = vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1)
%
%   The source list below is the one the CMake build uses; keep them alike.

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  gateway_dir = fileparts(mfilename('fullpath'));
  root = fileparts(gateway_dir);

  sources = {
    'gateway/gateway_call.cpp'
    'gateway/host_interrupt.cpp'
    'gateway/mex_function.cpp'
    'gateway/array_conversion.cpp'
    'gateway/banner.cpp'
    'numeric/exception.cpp'
    'numeric/matrix.cpp'
    'solver/solve_cone.cpp'
    'solver/initial_basis.cpp'
    'solver/order_rules.cpp'
    'solver/double_description.cpp'
    'solver/construct_edges.cpp'
    'solver/edge_kernels.cpp'
    'solver/kernel_set.cpp'
    'solver/candidate_search.cpp'
  };
  for k = 1:numel(sources)
    sources{k} = fullfile(root, sources{k});
  end
  include = ['-I' root];
  % Results must not depend on whether the compiler fuses a*b+c.
  extra_flags = ' -std=c++17 -ffp-contract=off';

  if exist('OCTAVE_VERSION', 'builtin')
    output = fullfile(outdir, 'vorlithmx.mex');
    args = {'--mex', include, '-o', output};
    if isunix() && ~ismac()
      % Only mexFunction is exported, so that "clear vorlithmx" really unloads it.
      args{end+1} = ['-Wl,--version-script=' fullfile(gateway_dir, 'vorlithmx.map')];
      % dlsym, for Octave's interrupt state (gateway/host_interrupt.cpp).
      args{end+1} = '-ldl';
    end
    old_flags = getenv('CXXFLAGS');
    base_flags = strtrim(mkoctfile('-p', 'CXXFLAGS'));
    setenv('CXXFLAGS', [base_flags extra_flags]);
    try
      [text, status] = mkoctfile(args{:}, sources{:});
    catch failure
      setenv('CXXFLAGS', old_flags);
      rethrow(failure);
    end
    setenv('CXXFLAGS', old_flags);
    if status ~= 0
      error('make_vorlithmx: mkoctfile failed:\n%s', text);
    end
  else
    if ispc()
      flags = 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise';
    else
      flags = ['CXXFLAGS=$CXXFLAGS' extra_flags];
    end
    % libut: utIsInterruptPending, for Ctrl-C (gateway/host_interrupt.cpp).
    mex('-R2017b', include, '-DVORLITH_HOST_MATLAB', flags, '-outdir', outdir, ...
        '-output', 'vorlithmx', sources{:}, '-lut');
    output = fullfile(outdir, ['vorlithmx.' mexext()]);
  end

  help_file = fullfile(gateway_dir, 'vorlithmx.m');
  if ~strcmp(fullfile(outdir, 'vorlithmx.m'), help_file)
    copyfile(help_file, outdir);
  end
  fprintf('make_vorlithmx: built %s\n', output);
end

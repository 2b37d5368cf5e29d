function make_vorlithmx(outdir)
% MAKE_VORLITHMX  Build the modules vorlithmx and vorlithmx_exact from inside GNU Octave or MATLAB.
%
%   MAKE_VORLITHMX builds both modules in the current folder; MAKE_VORLITHMX(DIR)
%   builds them in DIR. Octave uses "mkoctfile", MATLAB uses "mex"; both need
%   a C++17 compiler and the Debian packages libflint-dev, libmpfr-dev and
%   libgmp-dev (the exact integers). The help texts vorlithmx.m and
%   vorlithmx_exact.m are copied beside the modules so that "help vorlithmx"
%   works there. Afterwards:
%     addpath(DIR); [R, L, V, E] = vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1)
%
%   The sources are every .cpp file of numeric/ and solver/ and the gateway
%   files listed below, as in the CMake build; keep them alike.

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  gateway_dir = fileparts(mfilename('fullpath'));
  root = fileparts(gateway_dir);

  gateway_sources = {'array_conversion.cpp', 'banner.cpp', 'solve_call.cpp', ...
                     'exact_conversion.cpp', 'gateway_call.cpp', 'host_interrupt.cpp', ...
                     'mex_entry.cpp'};
  sources = {};
  for folder = {'numeric', 'solver'}
    found = dir(fullfile(root, folder{1}, '*.cpp'));
    for k = 1:numel(found)
      sources{end+1} = fullfile(root, folder{1}, found(k).name);
    end
  end
  for k = 1:numel(gateway_sources)
    sources{end+1} = fullfile(gateway_dir, gateway_sources{k});
  end
  modules = {'vorlithmx', 'mex_function.cpp'; 'vorlithmx_exact', 'mex_function_exact.cpp'};
  include = ['-I' root];
  libraries = {'-lflint', '-lmpfr', '-lgmpxx', '-lgmp'};
  % Results must not depend on whether the compiler fuses a*b+c.
  extra_flags = ' -std=c++17 -ffp-contract=off';

  % The shared sources are compiled once, into a folder of their own.
  objdir = tempname();
  mkdir(objdir);
  cleanup = onCleanup(@() remove_folder(objdir));

  if exist('OCTAVE_VERSION', 'builtin')
    old_flags = getenv('CXXFLAGS');
    base_flags = strtrim(mkoctfile('-p', 'CXXFLAGS'));
    setenv('CXXFLAGS', [base_flags extra_flags]);
    restore_flags = onCleanup(@() setenv('CXXFLAGS', old_flags));
    objects = cell(size(sources));
    for k = 1:numel(sources)
      [~, name] = fileparts(sources{k});
      objects{k} = fullfile(objdir, [name '.o']);
      run_mkoctfile('-c', include, sources{k}, '-o', objects{k});
    end
    link_flags = {'-ldl'};  % dlsym, for Octave's interrupt state (gateway/host_interrupt.cpp)
    if isunix() && ~ismac()
      % Only mexFunction is exported, so that "clear vorlithmx" really unloads it.
      link_flags{end+1} = ['-Wl,--version-script=' fullfile(gateway_dir, 'vorlithmx.map')];
    end
    for m = 1:rows(modules)
      output = fullfile(outdir, [modules{m, 1} '.mex']);
      run_mkoctfile('--mex', include, '-o', output, fullfile(gateway_dir, modules{m, 2}), ...
                    objects{:}, libraries{:}, link_flags{:});
      install_help(gateway_dir, outdir, modules{m, 1}, output);
    end
  else
    if ispc()
      flags = 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise';
      object_extension = '.obj';
    else
      flags = ['CXXFLAGS=$CXXFLAGS' extra_flags];
      object_extension = '.o';
    end
    % VORLITH_HOST_MATLAB and libut: utIsInterruptPending, for Ctrl-C (gateway/host_interrupt.cpp).
    mex('-R2017b', '-c', include, '-DVORLITH_HOST_MATLAB', flags, '-outdir', objdir, sources{:});
    objects = cell(size(sources));
    for k = 1:numel(sources)
      [~, name] = fileparts(sources{k});
      objects{k} = fullfile(objdir, [name object_extension]);
    end
    for m = 1:size(modules, 1)
      mex('-R2017b', include, '-DVORLITH_HOST_MATLAB', flags, '-outdir', outdir, ...
          '-output', modules{m, 1}, fullfile(gateway_dir, modules{m, 2}), objects{:}, ...
          libraries{:}, '-lut');
      install_help(gateway_dir, outdir, modules{m, 1}, ...
                   fullfile(outdir, [modules{m, 1} '.' mexext()]));
    end
  end
end

function run_mkoctfile(varargin)
  [text, status] = mkoctfile(varargin{:});
  if status ~= 0
    error('make_vorlithmx: mkoctfile failed:\n%s', text);
  end
end

function install_help(gateway_dir, outdir, name, output)
  help_file = fullfile(gateway_dir, [name '.m']);
  if ~strcmp(fullfile(outdir, [name '.m']), help_file)
    copyfile(help_file, outdir);
  end
  fprintf('make_vorlithmx: built %s\n', output);
end

function remove_folder(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end

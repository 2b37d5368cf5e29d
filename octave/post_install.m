function post_install(desc)
% Run by pkg install from the unpacked package: puts the modules' help texts
% beside the modules in the package's architecture folder, where Octave's
% help looks for the help of a MEX function (pkg itself would put every .m
% file in the architecture-independent folder).
  roots = {desc.dir};
  if isfield(desc, 'archprefix')
    roots{end+1} = desc.archprefix;
  end
  for name = {'vorlithmx', 'vorlithmx_exact'}
    target = '';
    for k = 1:numel(roots)
      found = [dir(fullfile(roots{k}, [name{1} '.mex'])); dir(fullfile(roots{k}, '*', [name{1} '.mex']))];
      if ~isempty(found)
        target = found(1).folder;
        break;
      end
    end
    if isempty(target)
      error('vorlith post_install: the module %s was not installed', name{1});
    end
    copyfile(fullfile('src', 'help', [name{1} '.m']), target);
  end
end

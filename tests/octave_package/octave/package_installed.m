function package_installed(prefix)
% After pkg install into prefix and pkg load vorlith: the modules, their help
% and the functions come from the package, and they work.
  for name = {'vorlithmx', 'vorlithmx_exact', 'vorlith_vertices', 'vorlith_facets', 'vorlith_nonredundant'}
    file = which(name{1});
    assert(strncmp(file, prefix, numel(prefix)), '%s is taken from %s', name{1}, file);
    text = help(name{1});
    assert(~isempty(strfind(text, upper(name{1}))), 'help %s does not show its help text', name{1});
  end
  assert(strcmp(which('vorlithmx')(end-3:end), '.mex'), 'vorlithmx is not the module');

  [R, L, V, E, nr, ne] = vorlithmx([-1 0 1; 1 0 1; 0 -1 1; 0 1 1], [], 1);
  assert(R, [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);
  assert(E, [1 2; 1 3; 2 4; 3 4]);
  assert([nr ne], [5 7]);

  square = [-1 0; 1 0; 0 -1; 0 1];
  for a = {'double', 'exact'}
    V = vorlith_vertices(square, ones(4, 1), a{1});
    assert(sortrows(V), [-1 -1; -1 1; 1 -1; 1 1]);
    [A, b] = vorlith_facets(V, a{1});
    assert(sortrows([A b]), sortrows([square ones(4, 1)]));
    [keep, redundant] = vorlith_nonredundant([square; 1 1], [1 1 1 1 5], a{1});
    assert(isequal(keep, 1:4) && isequal(redundant, 5));
  end
end

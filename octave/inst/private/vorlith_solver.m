function [solve, args] = vorlith_solver(caller, args)
% The module that solves for the polytope-level functions, and their
% arguments without the arithmetic option: 'exact' (the default) is
% vorlithmx_exact, 'double' is vorlithmx with its default tolerance.
  solve = @vorlithmx_exact;
  if ~isempty(args) && ischar(args{end})
    switch lower(args{end})
      case 'exact'
        solve = @vorlithmx_exact;
      case 'double'
        solve = @vorlithmx;
      otherwise
        error('%s: unknown option ''%s'' (use ''exact'' or ''double'')', caller, args{end});
    end
    args(end) = [];
  end
end

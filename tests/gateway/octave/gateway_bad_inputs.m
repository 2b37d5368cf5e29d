function gateway_bad_inputs()
% Every bad input is reported with its own message, and the module still
% answers afterwards.
  A = [-1 0 1; 1 0 1; 0 -1 1; 0 1 1];
  not_real = 'vorlithmx: Input must be real matrix, double precision';
  columns = 'vorlithmx: The numbers of columns in matrices are different';
  option_class = 'vorlithmx: Inputs 3 to 8 must be numeric, logical or char arrays';
  tolerance = 'vorlithmx: The tolerance (input 8) must be a non-negative number below 1';
  not_finite = 'vorlithmx: Inputs 1 and 2 must not contain NaN or Inf';
  cases = {
    'complex input 1',            @() vorlithmx(A + 1i),                         not_real
    'single input 1',             @() vorlithmx(single(A)),                      not_real
    'int32 input 1',              @() vorlithmx(int32(A)),                       not_real
    'logical input 1',            @() vorlithmx(A > 0),                          not_real
    'char input 1',               @() vorlithmx('abc'),                          not_real
    'empty char input 1',         @() vorlithmx(''),                             not_real
    'cell input 1',               @() vorlithmx({A}),                            not_real
    '3-D input 1',                @() vorlithmx(ones(2, 2, 2)),                  not_real
    'complex input 2',            @() vorlithmx(A, [1 2 3i]),                    not_real
    'single input 2',             @() vorlithmx(A, single([1 2 3])),             not_real
    '3-D input 2',                @() vorlithmx(A, ones(1, 3, 2)),               not_real
    'column mismatch',            @() vorlithmx(ones(3, 4), ones(2, 5)),         columns
    'input 2 checked first',      @() vorlithmx(ones(3, 4), single(ones(2, 5))), not_real
    'cell option',                @() vorlithmx(A, [], {1}),                     option_class
    'struct option',              @() vorlithmx(A, [], 0, struct('a', 1)),       option_class
    'NaN tolerance',              @() vorlithmx(A, [], 0, 0, 1, 1, 1, NaN),      tolerance
    'negative tolerance',         @() vorlithmx(A, [], 0, 0, 1, 1, 1, -1e-9),    tolerance
    'tolerance 1',                @() vorlithmx(A, [], 0, 0, 1, 1, 1, 1),        tolerance
    'infinite tolerance',         @() vorlithmx(A, [], 0, 0, 1, 1, 1, Inf),      tolerance
    'Inf in input 1',             @() vorlithmx([A; 0 Inf 1]),                   not_finite
    'NaN in sparse input 1',      @() vorlithmx(sparse([A; NaN 0 0])),           not_finite
    'NaN in input 2',             @() vorlithmx(A, [1 NaN 0]),                   not_finite
    '-Inf in input 2',            @() vorlithmx(A, [-Inf 0 0]),                  not_finite
  };
  for k = 1:rows(cases)
    [name, call, expected] = cases{k, :};
    message = '';
    try
      call();
    catch failure
      message = failure.message;
    end
    assert(strcmp(message, expected), '%s: got "%s", expected "%s"', name, message, expected);
  end
  assert(vorlithmx(A, [], 0, 0, 1, 1, 1, 0), [-1 -1 1; 1 -1 1; -1 1 1; 1 1 1]);

  % The help text beside the module names every message.
  text = help('vorlithmx');
  for k = 1:rows(cases)
    message = cases{k, 3};
    assert(~isempty(strfind(text, message(numel('vorlithmx: ') + 1:end))), 'help lacks "%s"', message);
  end
end

function problem = read_cdd(file)
% The rows of a cdd-format file (as lrs reads and writes them) as doubles,
% fractions p/q divided once, and the 1-based row numbers of its linearity line.
  text = strsplit(fileread(file), "\n");
  problem.linearity = [];
  problem.rows = [];
  k = 1;
  while k <= numel(text) && ~strcmp(strtrim(text{k}), 'begin')
    line = strtrim(text{k});
    if strncmp(line, 'linearity', 9)
      numbers = str2double(strsplit(strtrim(line(10:end))));
      problem.linearity = numbers(2:end);
    end
    k = k + 1;
  end
  k = k + 2;  % past "begin" and the line of sizes
  while k <= numel(text) && ~strcmp(strtrim(text{k}), 'end')
    tokens = strsplit(strtrim(text{k}));
    row = zeros(1, numel(tokens));
    for j = 1:numel(tokens)
      parts = strsplit(tokens{j}, '/');
      row(j) = str2double(parts{1});
      if numel(parts) == 2
        row(j) = row(j) / str2double(parts{2});
      end
    end
    problem.rows(end+1, :) = row;
    k = k + 1;
  end
end

function gateway_banner()
% No arguments: the banner goes to standard output (checked by the runner
% between the markers) and nothing is assigned, even when asked for.
  printf('<<banner\n');
  fflush(stdout);
  clear ans
  vorlithmx;
  answer_set = exist('ans', 'var');
  printf('banner>>\n');
  fflush(stdout);
  assert(~answer_set, 'the banner call set ans');

  assigned = true;
  try
    x = vorlithmx();
  catch
    assigned = false;
  end
  assert(~assigned, 'the banner call returned a value');
end

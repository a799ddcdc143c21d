// filled in by the programmer work

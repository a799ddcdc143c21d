// filled in by the source text work

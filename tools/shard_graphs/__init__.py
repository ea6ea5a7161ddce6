"""shard-graphs: a graph family in chunks, on many cores, machines or a Slurm cluster."""

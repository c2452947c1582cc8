// bangbang-tool's entry: commands land with the resources work.
int main() { return 0; }

// The program's entry: wired up as the main form lands.
int main() { return 0; }

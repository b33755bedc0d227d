// Brisk Lantern: a workout timer and training log.
int main() { return 0; }

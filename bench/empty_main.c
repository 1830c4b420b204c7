/* A C program that only starts and exits: the yardstick of the runner's start-up. */
int main(void) { return 0; }

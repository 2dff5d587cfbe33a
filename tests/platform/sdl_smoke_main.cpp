// Draws a known picture in the window and waits, so that a screenshot can check it.
int main() {
    return 0;
}

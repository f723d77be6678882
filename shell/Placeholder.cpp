// The shell library gathers the application, the main frame and its bars.
namespace korvane_shell_detail {
int placeholder = 0;
}

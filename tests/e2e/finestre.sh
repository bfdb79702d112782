# The helpers of the scripts that drive the real program are all in comune.sh; this name is
# kept for the scripts that still source it.
source "$(dirname "${BASH_SOURCE[0]}")/comune.sh"

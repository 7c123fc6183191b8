# Sourced by test scripts: require_tools NAME... exits unless every named program is installed. A
# missing one is a failure (status 1) in continuous integration (CI=true), where scripts/install-deps
# installs every program a test uses; elsewhere the test cannot run here (status 2, a skip).
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "missing $tool (scripts/install-deps installs it)"
      [ "${CI:-}" = true ] && exit 1
      exit 2
    fi
  done
}

# Services the tests talk to, started in private folders for one test run and stopped after it.
# Each service adds itself here; tests that need one skip when it is absent.

start_test_services() {
  local build_dir="$1"
  VELMORA_SERVICES_DIR="$(mktemp -d "${TMPDIR:-/tmp}/velmora-services-XXXXXX")"
  export VELMORA_SERVICES_DIR
}

stop_test_services() {
  if [ -n "${VELMORA_SERVICES_DIR:-}" ]; then
    rm -rf "$VELMORA_SERVICES_DIR"
  fi
}

#!/usr/bin/env bash
# The monitoring examples as Prometheus and Grafana read them: the scrape
# configuration and its alert rules load, the alerts fire as their unit test
# expects, and the dashboard is JSON whose every query names our metrics.
set -euo pipefail
examples="$1"
rules_test="$2"

promtool check config "$examples/prometheus.yml"
promtool test rules "$rules_test"
cmake -DDASHBOARD="$examples/grafana-dashboard.json" -P "$(dirname "$0")/check_dashboard.cmake"

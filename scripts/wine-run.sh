#!/usr/bin/env bash
# Placeholder: runs a Windows program under Wine.
exec wine "$@"

#!/usr/bin/env bash
# Starts Apache with mod_dav on 127.0.0.1:PORT serving DIR/dav, with one user and password, and
# CORS for a page on this machine; prints its pid. The caller stops it by that pid.
#   dav-server.sh DIR PORT USER PASSWORD
set -euo pipefail
dir=$1 port=$2 user=$3 password=$4
mods=/usr/lib/apache2/modules
mkdir -p "$dir/dav"
htpasswd -cbB "$dir/htpasswd" "$user" "$password" 2>/dev/null
run_as=""
if [[ $(id -u) -eq 0 ]]; then
  # Apache will not serve as root: its children take this user, who must write the folder.
  run_as=$'User nobody\nGroup nogroup'
  chown -R nobody:nogroup "$dir/dav"
  chmod 0777 "$dir"
fi
cat > "$dir/httpd.conf" <<CONF
ServerRoot "$dir"
ServerName 127.0.0.1
Listen 127.0.0.1:$port
PidFile "$dir/httpd.pid"
ErrorLog "$dir/error.log"
LogLevel warn
$run_as
LoadModule mpm_event_module $mods/mod_mpm_event.so
LoadModule authz_core_module $mods/mod_authz_core.so
LoadModule authz_user_module $mods/mod_authz_user.so
LoadModule authn_core_module $mods/mod_authn_core.so
LoadModule authn_file_module $mods/mod_authn_file.so
LoadModule auth_basic_module $mods/mod_auth_basic.so
LoadModule dav_module $mods/mod_dav.so
LoadModule dav_fs_module $mods/mod_dav_fs.so
LoadModule headers_module $mods/mod_headers.so
DAVLockDB "$dir/davlock"
DocumentRoot "$dir/dav"
FileETag MTime Size INode
<Directory "$dir/dav">
  Dav On
  AuthType Basic
  AuthName "brisklantern test"
  AuthUserFile "$dir/htpasswd"
  <RequireAny>
    Require method OPTIONS
    Require valid-user
  </RequireAny>
  Header always set Access-Control-Allow-Origin "*"
  Header always set Access-Control-Allow-Methods "GET, HEAD, PUT, OPTIONS, PROPFIND"
  Header always set Access-Control-Allow-Headers "Authorization, If-Match, If-None-Match, Content-Type"
  Header always set Access-Control-Expose-Headers "ETag"
</Directory>
CONF
/usr/sbin/apache2 -f "$dir/httpd.conf" -DFOREGROUND >"$dir/stdout.log" 2>&1 &
echo $!

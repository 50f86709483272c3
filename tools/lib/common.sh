# shellcheck shell=bash
# What the project's shell scripts share. Sourced, not run: each script names it by a
# path relative to its own file, so it is found wherever the tree is (a clone, the
# Debian 13 root's copy).

# A password of LENGTH letters and digits, for accounts of a test or the demo. Three
# bytes a character leave more than enough once base64's symbols are dropped.
random_password() { # LENGTH
    local length=$1 s
    s=$(head -c $((length * 3)) /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
    echo "${s:0:length}"
}

# Whether something listens on 127.0.0.1:PORT: a connection is tried, and closed at once.
port_in_use() { # PORT
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}


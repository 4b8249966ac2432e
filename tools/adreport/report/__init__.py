"""The ad-session report: figures and checks over the JSON-lines trace of one run of the game."""

package org.libsdl.app;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;

/** SDL's activity as far as the host extends it: the keys it hands to the game are recorded. */
public class SDLActivity extends Activity {
    /** "down 4", "up 4": keys sent to the game. */
    public static final List<String> keysToGame = new ArrayList<>();

    protected String[] getLibraries() { return new String[] {"SDL2", "main"}; }

    public static void onNativeKeyDown(int keycode) { keysToGame.add("down " + keycode); }

    public static void onNativeKeyUp(int keycode) { keysToGame.add("up " + keycode); }
}

package android.view;

/** The window's insets as far as the activity reads them: the display cutout, if any. */
public class WindowInsets {
    private final DisplayCutout cutout;

    public WindowInsets(DisplayCutout cutout) { this.cutout = cutout; }

    public DisplayCutout getDisplayCutout() { return cutout; }
}

package android.widget;

import android.content.Context;
import android.view.View;

public class EditText extends View {
    private CharSequence text = "";
    private int inputType;

    public EditText(Context context) { super(context); }

    public void setInputType(int type) { inputType = type; }

    public int getInputType() { return inputType; }

    public void setText(CharSequence value) { text = value; }

    public CharSequence getText() { return text; }
}
